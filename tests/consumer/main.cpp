// A host as the README describes one: starts the translator through its entry
// points, makes a reader document, hands it a small exchange file on a stream
// it opened, loads the header, reads the file header the document filled and
// the records it parsed, writes them back; exit code 0 when all of it works.
#include "TARVDocument.h"
#include "TARVFile.h"
#include "TARVFileHeader.h"
#include "TARVOptions.h"
#include "TARVReferenceCount.h"
#include "TARVStreams.h"
#include "st_document.h"
#include "st_system.h"
#include "st_writer.h"

#include <cstdio>
#include <cstring>
#include <string>

int main() {
    static const char kFile[] = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                                "FILE_NAME('a','2020-01-01T00:00:00',('Ann'),(''),'','','');\n"
                                "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\n"
                                "DATA;\n#1=CARTESIAN_POINT('',(0.,1.,2.));\n#2=FOO(#1,'x');\nENDSEC;\nEND-ISO-10303-21;\n";
    if (TARVStepLoader() != 0) return 1;
    int rc = 0;
    if (TARVInternalOptionManager::GetOptions().size() == 0) {
        std::fprintf(stderr, "no internal options after the engine start\n");
        rc = 1;
    }
    std::FILE* stream = fmemopen(const_cast<char*>(kFile), std::strlen(kFile), "rb");
    {
        TARVDocument* made = nullptr;
        if (TARVStepCreateReaderDocument(&made) != 0 || !made || !stream) {
            std::fprintf(stderr, "no reader document\n");
            rc = 1;
        }
        const TARVReferenceHandle<TARVDocument> document(made);
        if (made && stream && !made->LoadHeader(TARVFileHandle::OnStream(stream)).IsSuccess()) {
            std::fprintf(stderr, "the file did not read\n");
            rc = 1;
        }
        TARVFileHeader* header = nullptr;
        TARVValue author;
        TARVString text;
        if (made && (!made->GetFileHeader(header).IsSuccess() || !header ||
                     !header->GetValue(TARVString("Author"), author).IsSuccess() || !author.GetValue(text) ||
                     text != TARVString("Ann"))) {
            std::fprintf(stderr, "the file header lacks its author\n");
            rc = 1;
        }
        auto* reader = dynamic_cast<St_DocumentTag*>(made);
        if (reader && reader->getRepository().elements().size() != 2) {
            std::fprintf(stderr, "the document holds %zu records, not 2\n", reader->getRepository().elements().size());
            rc = 1;
        }
        if (reader) {
            TARVStringOutputStream out;
            {
                St_Writer writer(nullptr, out);
                if (!writer.writeExchangeFile(reader->getRepository(), &reader->header(), true)) rc = 1;
            }
            if (out.text().find("#2=FOO(#1,'x');") == std::string::npos) {
                std::fprintf(stderr, "the rewrite lacks a record:\n%s\n", out.text().c_str());
                rc = 1;
            }
        }
    }
    if (stream) std::fclose(stream);
    TARVStepUnloader();
    if (rc == 0) std::printf("zunto consumer: ok\n");
    return rc;
}
