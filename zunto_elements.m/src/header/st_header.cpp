#include "st_header.h"

#include "TARVOptions.h"
#include "TARVStreams.h"
#include "TARVTime.h"
#include "Zr_ErrMgr.h"
#include "st_appcontext.h"
#include "st_fileprop.h"
#include "st_headerentities.h"
#include "st_reader.h"
#include "st_tokenscan.h"
#include "st_unitdata.h"
#include "st_writer.h"

#include <cstring>
#include <string>

namespace {

const char* const kDegreesSystem1 = "PRO/ENGINEER BY PARAMETRIC TECHNOLOGY CORPORATION";
const char* const kDegreesSystem2 = "Patran V7.5";

// Files of these originating systems write plane angles in degrees.
bool writesDegrees(const Zr_String& system) {
    const char* s = system.c_str();
    if (!std::strstr(s, kDegreesSystem1) && !std::strstr(s, kDegreesSystem2)) return false;
    std::string digits;
    for (size_t i = 0; i < system.length(); ++i)
        if (s[i] >= '0' && s[i] <= '9') digits.push_back(s[i]);
    return digits == "97045" || digits == "9631" || system == kDegreesSystem2;
}

// Property values with the defaults the engine start puts in place, for a
// registry that lacks them.
class Properties {
public:
    explicit Properties(const St_FilePropMgr& mgr) : mgr_(mgr) {}

    const St_FileProperty* get(const char* key) const { return mgr_.find(key); }

    // The first value (a single blank when it has none), or the default.
    Zr_String text(const char* key, const char* fallback) const {
        const St_FileProperty* p = get(key);
        return p ? p->getProp() : Zr_String(fallback);
    }

    // All values in order; the default alone when there are none, since the
    // header lists need at least one entry.
    TARVDynamicArray<Zr_String> list(const char* key, const char* fallback) const {
        TARVDynamicArray<Zr_String> values;
        if (const St_FileProperty* p = get(key)) values = p->getProperties();
        if (values.isEmpty()) values.append(Zr_String(fallback));
        return values;
    }

private:
    const St_FilePropMgr& mgr_;
};

} // namespace

St_Header::~St_Header() { Clear(); }

void St_Header::Clear() {
    for (St_DataElement* e : elements_) delete e;
    elements_.clear();
}

// --- reading ----------------------------------------------------------------

void St_Header::extract(St_Reader& reader) {
    // The list and the degrees flag describe the file being read; the old
    // elements go before the arena they may live in.
    Clear();
    arena_ = reader.sharedArena();
    St_UnitData::process.angleInDegrees = false;

    St_Record r;
    if (!reader.getNextRecord(r) || !r.isHeaderBegin()) Zr_ErrMgr::raise("STEP_BAD_HEADER");
    for (;;) {
        // At the end of the input the record has no word: "ST_INVALIDDATA".
        reader.getNextRecord(r);
        if (r.isSectionEnd()) return;
        // An instance or the data section before "ENDSEC": the header would
        // swallow the data section.
        if (r.isContentRecord() || r.isDataBegin()) Zr_ErrMgr::raise("STEP_BAD_HEADER");
        if (processHeaderRecord(r, &reader)) return;
    }
}

namespace {

} // namespace

// The keyword runs from the first character that is no blank or tab to the
// first blank, tab, "(" or ";"; the element reads the rest of the record. A
// keyword that is none of the format ends the read ("STEP_BAD_HEADER"). Text
// after the parameter list that begins with a keyword is a record whose ";"
// was left out and is read as the next one; other text there is left out,
// with a warning.
bool St_Header::processHeaderRecord(St_Record& record, St_Reader* reader) {
    if (!reader) return false;
    const Zr_String& text = record.text();
    const char* s = text.c_str();
    size_t n = text.length();
    for (;;) {
        size_t i = 0;
        while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < n && s[j] != ' ' && s[j] != '\t' && s[j] != '(' && s[j] != ';') ++j;
        if (!St_IsKeyword(s + i, j - i)) {
            TARVError::Printf("Header: %.*s is no entity name", static_cast<int>(j - i > 60 ? 60 : j - i), s + i);
            Zr_ErrMgr::raise("STEP_BAD_HEADER");
        }
        const Zr_String keyword(s + i, j - i);
        St_DataElement* e = reader->createElement(keyword, reader, false);
        if (!e) return false;
        TARVStringInputStream in(s + j, n - j);
        reader->setCurrentRecord(e);
        St_ScanNotes& notes = reader->scanNotes();
        notes.clear();
        try {
            e->read(&in, reader);
            if (reader->unsettled(e)) e = reader->settle(e, keyword.c_str(), in, false, true);
        } catch (...) {
            reader->setCurrentRecord(nullptr);
            reader->forgetOwner(e);
            delete e;
            throw;
        }
        reader->setCurrentRecord(nullptr);
        elements_.append(e);
        if (notes.any()) TARVWarning::Printf("Header entity %s is read with repairs: %s", keyword.c_str(), notes.describe().c_str());
        notes.clear();
        if (in.windowBegin() == in.data()) return false;
        const char* rest = in.windowBegin();
        const char* const end = in.windowEnd();
        while (rest < end && (*rest == ' ' || *rest == '\t' || *rest == ';')) ++rest;
        if (rest == end) return false;
        if (!St_IsKeywordLetter(*rest) && *rest != '!') {
            TARVWarning::Printf("Header entity %s: the text after its parameter list is left out: %.*s", keyword.c_str(),
                                static_cast<int>(end - rest > 60 ? 60 : end - rest), rest);
            return false;
        }
        TARVWarning::Printf("Header entity %s: no \";\" ends the record; the text after it is read as the next record",
                            keyword.c_str());
        n -= static_cast<size_t>(rest - s);
        s = rest;
        if (St_Record::isSectionEnd(Zr_String(s, n))) return true;
    }
}

void St_Header::fix() {
    const St_HeaderFileName* fileName = getHeaderFileProp();
    if (fileName && writesDegrees(fileName->getOriginSystem())) St_UnitData::process.angleInDegrees = true;
}

// --- getters ----------------------------------------------------------------

St_DataElement* St_Header::find(const char* name) const {
    for (St_DataElement* e : elements_) {
        const char* n = e->name();
        if (n && std::strcmp(n, name) == 0) return e;
    }
    return nullptr;
}

St_HeaderFileDesc* St_Header::getHeaderFileDesc() const {
    return dynamic_cast<St_HeaderFileDesc*>(find(St_HeaderFileDesc::kLongName));
}

St_HeaderFileName* St_Header::getHeaderFileProp() const { return dynamic_cast<St_HeaderFileName*>(find(St_HeaderFileName::kLongName)); }

St_HeaderFileSchema* St_Header::getHeaderFileSchema() const {
    return dynamic_cast<St_HeaderFileSchema*>(find(St_HeaderFileSchema::kLongName));
}

// --- writing ----------------------------------------------------------------

void St_Header::serialize(St_Writer* writer) {
    if (!writer) return;
    TARVStreamFormatter& out = writer->formatter();
    out << "HEADER;";
    out.writeLineEnd();
    for (St_DataElement* e : elements_) {
        if (St_IndexCatalogue* catalogue = writer->catalogue()) catalogue->own(e);
        e->write(out, writer);
        out << ';';
        out.writeLineEnd();
    }
    out << "ENDSEC;";
    out.writeLineEnd();
}

void St_Header::setHeaderInfo(const char* defaultFileName) { setHeaderInfo(defaultFileName, St_FilePropMgr::instance); }

void St_Header::setHeaderInfo(const char* defaultFileName, const St_FilePropMgr& registry) {
    if (!elements_.isEmpty()) return;
    const Properties props(registry);

    // AP214 when the records are written in that form (the AP214 option,
    // colour or layer transfer), so that the header names their schema.
    const TARVOption* ap214 = TARVInternalOptionManager::GetOption(TARVString(TARVOptionName::Zunto_Export_FileProperties_StepAP214));
    const TARVOption* colour = TARVInternalOptionManager::GetOption(TARVString(TARVOptionName::Zunto_Write_ColorTransfer));
    const bool ap214On = TARVOptionUtils::GetBoolValue(ap214, false);
    const bool colourOn = TARVOptionUtils::GetBoolValue(colour, false);
    const bool switchOn = St_WritesAP214Form();

    TARVDynamicArray<Zr_String> descriptions = props.list("/Zunto/Export/FileDescription", "STEP AP203");
    if (switchOn && descriptions.size() == 1 && descriptions[0] == "STEP AP203") descriptions[0] = Zr_String("STEP AP214");
    if (ap214 && !ap214On && colour && colourOn)
        TARVWarningEvent::Fire("Writing color attributes requested. Hence switching to STEP AP214\n");

    auto* desc = new St_HeaderFileDesc();
    desc->setImplLevel(props.text("/Zunto/Export/ImplementationLevel", "1"));
    for (const Zr_String& d : descriptions) desc->addFileDesc(d);
    elements_.append(desc);

    Zr_String timeStamp = props.text("/Zunto/Export/DateTimeStamp", " ");
    if (timeStamp.length() <= 1) timeStamp = TARVTime::FormatUtc(TARVTime::Now(), "%Y-%m-%dT%H:%M:%S", 127);
    Zr_String fileName = props.text("/Zunto/Export/FileName", " ");
    if (fileName.isEmpty() || fileName == " ") fileName = Zr_String(defaultFileName ? defaultFileName : " ");

    auto* name = new St_HeaderFileName(fileName, timeStamp, props.text("/Zunto/Export/PreProcessorVersion", "Korvane Brimvex 3D"),
                                       props.text("/Zunto/Export/ProgramName", " "),
                                       props.text("/Zunto/Export/Authorization", " "));
    for (const Zr_String& a : props.list("/Zunto/Export/AuthorName", " ")) name->addAuther(a);
    for (const Zr_String& o : props.list("/Zunto/Export/OrganizationName", " ")) name->addOrganization(o);
    elements_.append(name);

    Zr_String schema = props.text("/Zunto/Export/SchemaName", "CONFIG_CONTROL_DESIGN");
    if (switchOn && schema == "CONFIG_CONTROL_DESIGN") schema = Zr_String("automotive_design");
    elements_.append(new St_HeaderFileSchema(schema));
}
