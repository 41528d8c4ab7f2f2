#include "st_writer.h"

#include "TARVOptions.h"
#include "Zr_ErrMgr.h"
#include "st_attrib.h"
#include "st_documentlink.h"
#include "st_fileoutput.h"
#include "st_repository.h"

#include <algorithm>
#include <climits>
#include <vector>
#include <cstdlib>

namespace {

// Instance numbers above this are given anew before a write.
constexpr int32_t kRenumberAbove = INT32_MAX / 2;

void setUp(TARVStreamFormatter& f) {
    f.setDoubleFormat("%#.*G", true, 15);
    f.SetTrailingZerosRemovalFormat(1);
}

// The numbers of the elements, in list order: -1 for an element not
// numbered (or none).
std::vector<int32_t> numbersOf(const TARVDynamicArray<St_DataElement*>& elements) {
    std::vector<int32_t> ids;
    ids.reserve(elements.size());
    for (const St_DataElement* e : elements) ids.push_back(e ? e->getID() : -1);
    return ids;
}

// The number without its sign (INT32_MIN counts as INT32_MAX).
int32_t magnitude(int32_t id) { return id == INT32_MIN ? INT32_MAX : std::abs(id); }

int32_t largestNumber(const std::vector<int32_t>& ids) {
    int32_t m = 0;
    for (const int32_t id : ids) {
        if (id == -1) continue; // not numbered
        const int32_t a = magnitude(id);
        if (a > m) m = a;
    }
    return m;
}

int32_t largestNumber(const TARVDynamicArray<St_DataElement*>& elements) { return largestNumber(numbersOf(elements)); }

// Whether two elements carry the same number (largest: the largest of them).
// Numbers within a bound proportional to the elements are marked in a
// bitmap, in linear time; sparse large numbers are sorted.
bool hasRepeatedNumbers(const std::vector<int32_t>& ids, int32_t largest) {
    if (largest >= 0 && static_cast<size_t>(largest) <= 8 * ids.size() + 4096) {
        std::vector<bool> seen(static_cast<size_t>(largest) + 1, false);
        for (const int32_t id : ids) {
            if (id == -1) continue;
            const size_t n = static_cast<size_t>(magnitude(id));
            if (seen[n]) return true;
            seen[n] = true;
        }
        return false;
    }
    std::vector<int32_t> numbers;
    numbers.reserve(ids.size());
    for (const int32_t id : ids)
        if (id != -1) numbers.push_back(magnitude(id));
    std::sort(numbers.begin(), numbers.end());
    return std::adjacent_find(numbers.begin(), numbers.end()) != numbers.end();
}

} // namespace

St_Writer::St_Writer(St_DocumentLink* doc, std::FILE* file)
    : doc_(doc),
      file_(new St_FileOutputStream(file)),
      packets_(new TARVPacketOutputStream(*file_, kBlockSize)),
      fmt_(new TARVStreamFormatter(*packets_)),
      catalogue_(new St_IndexCatalogue(this)) {
    setUp(*fmt_);
}

St_Writer::St_Writer(St_DocumentLink* doc, TARVOutputStream& out)
    : doc_(doc), fmt_(new TARVStreamFormatter(out)), catalogue_(new St_IndexCatalogue(this)) {
    setUp(*fmt_);
}

St_Writer::~St_Writer() {
    catalogue_.reset();
    if (fmt_) fmt_->flush();
    fmt_.reset();
    packets_.reset();
    file_.reset();
}

void St_Writer::addRecord(St_DataElement* element) {
    if (!repository_ || !element || listedUnnumbered_.count(element)) return;
    repository_->append(element);
}

void St_Writer::useLayerAttrib(St_Attrib* attribute) {
    if (doc_ && attribute && St_AttribAccess::asLayer(attribute)) doc_->useLayerAttrib(attribute);
}

bool St_Writer::outputOk() const { return !file_ || !file_->failed(); }

void St_Writer::refuseRecord(const St_DataElement* element, int32_t n) {
    if (refused_++ > 0) return;
    const char* name = element ? element->name() : nullptr;
    TARVWarningEvent::Fire("Entity #%d (%s): a value that is not finite cannot be written as a real; the write fails",
                           static_cast<int>(n), name && *name ? name : "complex instance");
}

int32_t St_Writer::danglingNumber(int32_t n) {
    if (!renumbered_) {
        if (!numbersTaken_) {
            numbersTaken_ = true;
            if (repository_)
                for (const St_DataElement* e : repository_->elements())
                    if (e && e->getID() != -1) taken_.insert(e->getID() < 0 ? -e->getID() : e->getID());
            if (header_)
                for (const St_DataElement* e : header_->elements())
                    if (e && e->getID() > 0) taken_.insert(e->getID());
        }
        if (!taken_.count(n)) return n;
    }
    auto it = dangling_.find(n);
    if (it != dangling_.end()) return it->second;
    const int32_t m = catalogue_->reserve();
    dangling_.emplace(n, m);
    return m;
}

int32_t St_Writer::danglingAt(const St_DataElement* const* place) {
    if (St_DataElement* refused = repository_ && place ? repository_->refusedAt(place) : nullptr)
        return catalogue_->assign(refused, true, true);
    const uint32_t n = repository_ && place ? repository_->danglingAt(place) : 0;
    return n > 0 && n <= static_cast<uint32_t>(INT32_MAX) ? danglingNumber(static_cast<int32_t>(n)) : 0;
}

bool St_Writer::writeExchangeFile(St_Repository& repository, St_HeaderSection* header, bool recordFlag) {
    repository_ = &repository;
    header_ = header;
    renumbered_ = false;
    numbersTaken_ = false;
    taken_.clear();
    dangling_.clear();
    listedUnnumbered_.clear();
    refused_ = 0;
    // Each element's number read once (on a large file every visit of the
    // elements is a walk through memory).
    std::vector<int32_t> ids = numbersOf(repository.elements());
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == -1 && repository.elements()[i]) listedUnnumbered_.insert(repository.elements()[i]);
    int32_t top = largestNumber(ids);
    const int32_t largestRead = top;
    if (header) {
        const int32_t h = largestNumber(header->elements());
        if (h > top) top = h;
    }
    const uint32_t missing = repository.danglingTop();
    if (missing > static_cast<uint32_t>(top)) top = missing > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(missing);
    if (top > kRenumberAbove || hasRepeatedNumbers(ids, largestRead)) {
        renumbered_ = true;
        // Numbers this high leave no room for new ones, and a number given
        // twice (two files read into one repository) would make two records
        // one: number the records anew, in list order, keeping every
        // reference.
        int32_t k = 0;
        for (St_DataElement* e : repository.elements())
            if (e && e->getID() != -1) e->setID(e->getID() > 0 ? ++k : -(++k));
        if (header)
            for (St_DataElement* e : header->elements())
                if (e) e->setID(-1);
        top = k;
    }
    ids = std::vector<int32_t>();
    catalogue_->startAbove(top);

    TARVStreamFormatter& out = *fmt_;
    const size_t notFinite = out.notFiniteCount();
    const int start = St_OutputFileState::boundStartLine(TARVOptionUtils::GetIntValue(St_LineLayoutOptions::startLineNo, 1));
    for (int i = 1; i < start; ++i) out.writeLineEnd();
    out << "ISO-10303-21;";
    out.writeLineEnd();
    if (header) header->serialize(this);
    repository.writeDataSection(this, recordFlag);
    out << "END-ISO-10303-21;";
    out.writeLineEnd();
    out.flush();
    repository_ = nullptr;
    header_ = nullptr;
    listedUnnumbered_.clear();
    if (refused_ > 1) TARVWarningEvent::Fire("%zu more records held values that are not finite", refused_ - 1);
    // A value no record was charged with (one of the header) fails too.
    return outputOk() && refused_ == 0 && out.notFiniteCount() == notFinite;
}

int32_t St_IndexCatalogue::reserve() {
    if (counter_ == INT32_MAX) Zr_ErrMgr::raise("Too many instances to number");
    return ++counter_;
}

int32_t St_IndexCatalogue::assignNew(St_DataElement* element, bool addToDocument, bool positive) {
    if (!element) {
        Zr_ErrMgr::checkAbort();
        Zr_ErrMgr::doAssert("st_indexcatalogue", 94);
        return 0;
    }
    const int32_t id = element->getID();
    if (id != -1) return id;
    if (counter_ == INT32_MAX) Zr_ErrMgr::raise("Too many instances to number");
    ++counter_;
    const int32_t n = positive ? counter_ : -counter_;
    element->setID(n);
    if (addToDocument && writer_) writer_->addRecord(element);
    return n;
}
