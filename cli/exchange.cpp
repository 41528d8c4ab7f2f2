#include "exchange.h"

#include "Zr_ErrMgr.h"
#include "st_fileoutput.h"
#include "st_generic.h"
#include "st_headerentities.h"
#include "st_progress.h"
#include "st_reader.h"
#include "st_writer.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// The names of a complex instance's parts joined by "+", or empty.
std::string complexName(St_DataElement* e) {
    if (!e->isGeneric()) return std::string();
    const char* n = e->name();
    if (n && *n) return std::string();
    auto* list = static_cast<St_ListData*>(static_cast<St_GenericDataElement*>(e)->getCompElement());
    if (!list || list->items.isEmpty()) return std::string();
    auto* comp = dynamic_cast<St_CompoundData*>(list->items[0]);
    if (!comp) return std::string();
    std::string out;
    for (St_DataElement* p : comp->parts) {
        const char* pn = p ? p->name() : nullptr;
        if (!pn) continue;
        if (!out.empty()) out += '+';
        out += pn;
    }
    return out;
}

} // namespace

ZuntoExchange::ZuntoExchange() = default;
ZuntoExchange::~ZuntoExchange() = default;

bool ZuntoExchange::read(const std::string& path) {
    const auto t0 = std::chrono::steady_clock::now();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error_ = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = false;
    St_FileProgressUpdate::readCount = 0;
    try {
        St_Reader reader(nullptr, f, false, &header_);
        ok = repository_.readDataSection(&reader);
        if (!ok) error_ = repository_.lastError().isEmpty() ? "STEP_BAD_DATA" : repository_.lastError().c_str();
    } catch (const TARVAbortException&) {
        std::fclose(f);
        throw;
    } catch (const std::exception& e) {
        error_ = e.what();
    }
    std::fclose(f);
    seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return ok;
}

bool ZuntoExchange::write(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error_ = "cannot open " + path + " for writing: " + std::strerror(errno);
        return false;
    }
    St_FileProgressUpdate::writeCount = 0;
    St_OutputFileState::instance().setFromOptions();
    bool ok;
    {
        St_Writer writer(nullptr, f);
        ok = writer.writeExchangeFile(repository_, &header_, true);
    }
    if (std::fclose(f) != 0) ok = false;
    if (!ok) error_ = "writing " + path + " failed: the output is incomplete";
    return ok;
}

std::string ZuntoExchange::schema() const {
    const St_HeaderFileSchema* fs = header_.getHeaderFileSchema();
    if (!fs) return std::string();
    std::string out;
    for (const Zr_String& s : fs->getSchemas()) {
        if (!out.empty()) out += ", ";
        out += s.c_str();
    }
    return out;
}

ZuntoExchange::Census ZuntoExchange::census() const {
    Census c;
    for (St_DataElement* e : repository_.elements()) {
        if (!e) continue;
        if (e->isGeneric()) ++c.generic;
        std::string n = complexName(e);
        if (!n.empty()) ++c.complex;
        else n = e->name() ? e->name() : "";
        ++c.entities[n];
    }
    return c;
}
