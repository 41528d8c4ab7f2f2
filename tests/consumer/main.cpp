// A host as the README describes one, using only the installed headers: it
// starts the translator through its entry points, makes a reader document,
// hands it an exchange file on a stream it opened, loads the header and
// reads the file header the document filled, takes the file's bodies
// through the reader's B-rep stage and hands them to a writer document's
// B-rep stage, which saves them; exit code 0 when all of it works.
#include "TARVBRepExporter.h"
#include "TARVBRepImporter.h"
#include "TARVConverter.h"
#include "TARVDocument.h"
#include "TARVFile.h"
#include "TARVFileHeader.h"
#include "TARVOptions.h"
#include "TARVReferenceCount.h"
#include "TARVRepresentation.h"
#include "zunto.h"

#include <cstdio>
#include <string>

namespace {

int fail(const char* what) {
    std::fprintf(stderr, "zunto consumer: %s\n", what);
    return 1;
}

// Reads the file, hands its bodies to a writer document and saves them to
// memory; the bytes written, or empty.
int convert(std::FILE* stream, std::string& written, int& bodies) {
    TARVDocument* made = nullptr;
    if (TARVStepCreateReaderDocument(&made) != 0 || !made) return fail("no reader document");
    const TARVReferenceHandle<TARVDocument> reader(made);
    if (!reader->LoadHeader(TARVFileHandle::OnStream(stream)).IsSuccess()) return fail("the file did not read");
    TARVFileHeader* header = nullptr;
    TARVValue author;
    TARVString text;
    if (!reader->GetFileHeader(header).IsSuccess() || !header ||
        !header->GetValue(TARVString("Author"), author).IsSuccess() || !author.GetValue(text) ||
        text != TARVString("Ann"))
        return fail("the file header lacks its author");

    TARVDocument* out = nullptr;
    if (TARVStepCreateWriterDocument(&out) != 0 || !out) return fail("no writer document");
    const TARVReferenceHandle<TARVDocument> writer(out);
    TARVConverter translation(reader.get(), writer.get());

    TARVExportRepresentation* exportRep = nullptr;
    TARVImportRepresentation* importRep = nullptr;
    if (!reader->GetKorvaneExportRep(TARVRepType("BRep"), exportRep).IsSuccess() || !exportRep)
        return fail("no B-rep read stage");
    const TARVReferenceHandle<TARVExportRepresentation> heldExport(exportRep);
    if (!writer->GetKorvaneImportRep(TARVRepType("BRep"), importRep).IsSuccess() || !importRep)
        return fail("no B-rep write stage");
    const TARVReferenceHandle<TARVImportRepresentation> heldImport(importRep);
    auto* source = dynamic_cast<TARVBRepExporter*>(exportRep);
    auto* sink = dynamic_cast<TARVBRepImporter*>(importRep);
    if (!source || !sink || !source->DoPreProcess().IsSuccess()) return fail("the B-rep stages do not work");
    if (!source->GetNumberOfBodies(bodies).IsSuccess()) return fail("the reader counts no bodies");
    sink->ProcessUserOptions();
    sink->SetExporterOptions(source);
    if (!sink->DoImport(source).IsSuccess() || !sink->DoPostProcess().IsSuccess())
        return fail("the bodies were not written");

    TARVFileHandle memory = TARVFileHandle::ForMemoryOutput();
    if (!writer->Save(memory).IsSuccess()) return fail("the writer document did not save");
    written = memory.get()->GetBytes();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return fail("usage: zunto_consumer FILE (a STEP file of one solid by 'Ann')");
    if (TARVStepLoader() != 0) return fail("the engine did not start");
    int rc = 0;
    if (TARVInternalOptionManager::GetOptions().size() == 0) rc = fail("no internal options after the engine start");
    std::FILE* stream = std::fopen(argv[1], "rb");
    if (!stream) rc = fail("cannot open the file");
    std::string written;
    int bodies = 0;
    if (stream && convert(stream, written, bodies) != 0) rc = 1;
    if (stream) std::fclose(stream);
    if (rc == 0 && bodies != 1) rc = fail("the file does not hand over one body");
    auto count = [&written](const char* record) {
        size_t n = 0;
        for (size_t at = written.find(record); at != std::string::npos; at = written.find(record, at + 1)) ++n;
        return n;
    };
    // One solid of six planes bounded by twelve edges on lines.
    if (rc == 0 && (count("=MANIFOLD_SOLID_BREP(") != 1 || count("=PLANE(") != 6 || count("=EDGE_CURVE(") != 12 ||
                    count("=LINE(") != 12)) {
        std::fprintf(stderr, "%s\n", written.c_str());
        rc = fail("the written file has no solid");
    }
    TARVStepUnloader();
    if (rc == 0) std::printf("zunto consumer: ok\n");
    return rc;
}
