#include "st_repository.h"

#include "Zr_ErrMgr.h"
#include "Zr_StringParser.h"
#include "st_creator.h"
#include "st_progress.h"
#include "st_reader.h"
#include "st_writer.h"

#include <cstring>
#include <memory>

St_Repository::~St_Repository() {
    for (St_DataElement* e : elements_) delete e;
}

bool St_Repository::readDataSection(St_Reader* reader) {
    if (!reader) return false;
    St_Record rec;
    if (!reader->getNextRecord(rec) || !rec.isDataBegin()) Zr_ErrMgr::raise("STEP_BAD_DATA");
    lastError_.setNull();
    bool complete = false;
    // The elements read so far always come over, also when an abort passes.
    struct TakeElements {
        St_Repository& repo;
        St_Reader& reader;
        ~TakeElements() {
            std::unique_ptr<TARVDynamicArray<St_DataElement*>> all(reader.getAllElements());
            if (repo.elements_.isEmpty()) repo.elements_ = *all;
            else
                for (St_DataElement* e : *all) repo.elements_.append(e);
        }
    } take{*this, *reader};
    try {
        for (;;) {
            reader->getNextRecord(rec);
            if (processDataRecord(rec.text(), reader)) {
                complete = true;
                break;
            }
            St_FileProgressUpdate::readUpdate();
        }
    } catch (const TARVAbortException&) {
        throw;
    } catch (const std::exception& e) {
        lastError_ = Zr_String(e.what());
    } catch (...) {
        lastError_ = Zr_String("unknown error");
    }
    return complete;
}

bool St_Repository::processDataRecord(const Zr_String& text, St_Reader* reader) {
    if (!reader) return false;
    const char* s = text.c_str();
    const size_t n = text.length();
    size_t i = 0;
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    const size_t headStart = i;
    const void* paren = n > i ? std::memchr(s + i, '(', n - i) : nullptr;
    const size_t open = paren ? static_cast<size_t>(static_cast<const char*>(paren) - s) : n;
    // The head is everything before the first "(".
    size_t headEnd = open;
    while (headEnd > headStart && (s[headEnd - 1] == ' ' || s[headEnd - 1] == '\t')) --headEnd;
    if (headEnd == headStart) Zr_ErrMgr::raise("Possible incomplete file");
    if (headEnd - headStart >= 6 && std::memcmp(s + headStart, "ENDSEC", 6) == 0) return true;

    // Words of the head, separated by blanks, tabs, "#" and "="; the "!" of
    // a user-defined keyword stays with its name.
    auto sep = [](char c) { return c == ' ' || c == '\t' || c == '#' || c == '='; };
    size_t p = headStart;
    while (p < headEnd && sep(s[p])) ++p;
    size_t q = p;
    while (q < headEnd && !sep(s[q])) ++q;
    int32_t id = -1;
    if (q > p && Zr_StringParser::numberLength(s + p, q - p) == q - p) id = St_ParseInstanceNumber(s + p, q - p);
    if (id <= 0 || reader->getElement(static_cast<uint32_t>(id))) Zr_ErrMgr::raise("BAD_ENTITY_ID");
    p = q;
    while (p < headEnd && sep(s[p])) ++p;
    q = p;
    while (q < headEnd && !sep(s[q])) ++q;
    Zr_String name(s + p, q - p);
    if (name == "!") {
        // "! NAME": the keyword is the word after the "!".
        p = q;
        while (p < headEnd && sep(s[p])) ++p;
        q = p;
        while (q < headEnd && !sep(s[q])) ++q;
        name.append(s + p, q - p);
    }

    St_DataElement* element = reader->createElement(name, reader, false);
    if (!element) return false;
    element->setID(id);
    TARVStringInputStream params(s + open, n - open);
    reader->setCurrentRecord(element);
    try {
        element->read(&params, reader);
    } catch (const TARVAbortException&) {
        reader->setCurrentRecord(nullptr);
        throw;
    } catch (...) {
        reader->setCurrentRecord(nullptr);
        try {
            throw;
        } catch (const std::exception& e) {
            TARVError::Printf("Problem with processing entity #%d: %s", id, e.what());
        } catch (...) {
            TARVError::Printf("Problem with processing entity #%d", id);
        }
        // Nothing may keep a pointer to the element: neither the references
        // waiting in it nor the observers told of its creation.
        reader->forgetOwner(element);
        St_ElementFactory::forgetElement(name, false, element);
        delete element;
        throw;
    }
    reader->setCurrentRecord(nullptr);
    reader->addElement(static_cast<uint32_t>(id), element);
    return false;
}

void St_Repository::writeDataSection(St_Writer* writer, bool) {
    if (!writer) return;
    TARVStreamFormatter& out = writer->formatter();
    out << "DATA;";
    out.writeLineEnd();
    St_IndexCatalogue* catalogue = writer->catalogue();
    if (!catalogue) return;
    // Elements appended while writing (targets numbered on first use) are
    // written too: the count is read again at every step.
    for (size_t i = 0; i < elements_.size(); ++i) {
        St_DataElement* e = elements_[i];
        if (!e) continue;
        // The element is in the list already: queueing it again would write
        // it twice.
        const int32_t n = catalogue->assign(e, false, true);
        if (n < 0) continue;
        e->useAttrib(writer);
        out << '#' << n << '=';
        e->write(out, writer);
        out << ';';
        out.writeLineEnd();
        St_FileProgressUpdate::writeUpdate();
    }
    out << "ENDSEC;";
    out.writeLineEnd();
}
