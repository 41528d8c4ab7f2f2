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

// Whether two elements carry the same number, or one a number of also
// (ascending, once each), by sorting: for numbers past the bitmap in which
// the write marks the others as it reads them.
bool hasRepeatedNumbers(const std::vector<int32_t>& ids, const std::vector<uint32_t>& also) {
    std::vector<int32_t> numbers;
    numbers.reserve(ids.size());
    for (const int32_t id : ids)
        if (id != -1) numbers.push_back(magnitude(id));
    std::sort(numbers.begin(), numbers.end());
    if (std::adjacent_find(numbers.begin(), numbers.end()) != numbers.end()) return true;
    // Both ascending: a common number is met walking them together.
    size_t k = 0;
    for (const int32_t n : numbers) {
        while (k < also.size() && also[k] < static_cast<uint32_t>(n)) ++k;
        if (k == also.size()) break;
        if (also[k] == static_cast<uint32_t>(n)) return true;
    }
    return false;
}

// The line layout of a file written now.
St_OutputFileState layoutFromOptions() {
    St_OutputFileState layout;
    layout.setFromOptions();
    return layout;
}

} // namespace

St_Writer::St_Writer(St_DocumentLink* doc, std::FILE* file)
    : doc_(doc),
      file_(new St_FileOutputStream(file, layoutFromOptions())),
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
    if (!repository_) return n;
    const std::vector<uint32_t>& waiting = repository_->danglingNumbers();
    if (n >= 0 && std::binary_search(waiting.begin(), waiting.end(), static_cast<uint32_t>(n))) return n;
    // A number no read left waiting may be a record's: one of the write's own.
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
    dangling_.clear();
    listedUnnumbered_.clear();
    refused_ = 0;
    catalogue_->begin();
    // The option holds for the whole file (and is read afresh after it).
    struct NamesRead {
        St_Writer& w;
        explicit NamesRead(St_Writer& writer) : w(writer) {
            w.shortNames_ = St_WriteOptions::shortNames();
            w.namesRead_ = true;
        }
        ~NamesRead() { w.namesRead_ = false; }
        NamesRead(const NamesRead&) = delete;
        NamesRead& operator=(const NamesRead&) = delete;
    } namesRead(*this);
    // Each element's number read once (on a large file every visit of the
    // elements is a walk through memory), marked as it is read in the bitmap
    // of numbers while they stay within its bound (linear time; sparse large
    // numbers are sorted instead).
    const TARVDynamicArray<St_DataElement*>& elements = repository.elements();
    const std::vector<uint32_t>& waiting = repository.danglingNumbers();
    const uint32_t missing = repository.danglingTop();
    const size_t bound = 8 * (elements.size() + waiting.size()) + 4096;
    std::vector<uint64_t> seen(bound / 64 + 1, 0);
    bool dense = true;
    for (const uint32_t n : waiting) {
        if (n > bound) dense = false;
        else seen[n / 64] |= uint64_t{1} << (n % 64);
    }
    bool repeated = false;
    int32_t top = 0;
    for (St_DataElement* const e : elements) {
        const int32_t id = e ? e->getID() : -1;
        if (id != -1) {
            const int32_t a = magnitude(id);
            if (a > top) top = a;
            if (!dense || repeated) continue;
            const uint32_t n = static_cast<uint32_t>(a);
            if (n > bound) {
                dense = false;
                continue;
            }
            const uint64_t bit = uint64_t{1} << (n % 64);
            uint64_t& word = seen[n / 64];
            repeated = (word & bit) != 0;
            word |= bit;
        } else if (e) {
            listedUnnumbered_.insert(e);
        }
    }
    seen = std::vector<uint64_t>();
    // A number given twice (two files read into one repository) would make
    // two records one, a record under the number of a waiting reference
    // would take it over: the write numbers the records itself. Numbers past
    // the bitmap are sorted instead.
    if (!repeated && !dense) repeated = hasRepeatedNumbers(numbersOf(elements), waiting);
    if (repeated) catalogue_->renumber(repository.elements(), &waiting);
    if (header) {
        const int32_t h = largestNumber(header->elements());
        if (h > top) top = h;
    }
    if (missing > static_cast<uint32_t>(top)) top = missing > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(missing);
    catalogue_->startAbove(top);

    TARVStreamFormatter& out = *fmt_;
    // Names kept from an earlier write may have gone with their elements.
    out.forgetFixedTexts();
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
    catalogue_->skip_ = nullptr; // the repository's numbers
    listedUnnumbered_.clear();
    if (refused_ > 1) TARVWarningEvent::Fire("%zu more records held values that are not finite", refused_ - 1);
    // A value no record was charged with (one of the header) fails too.
    return outputOk() && refused_ == 0 && out.notFiniteCount() == notFinite;
}

void St_IndexCatalogue::begin() {
    gapsReady_ = false;
    held_.clear();
    heldAt_ = 0;
    gap_ = 0;
    renumbered_ = false;
    written_.clear();
    writtenTop_ = 0;
    skip_ = nullptr;
    skipAt_ = 0;
}

void St_IndexCatalogue::renumber(const TARVDynamicArray<St_DataElement*>& elements, const std::vector<uint32_t>* skip) {
    renumbered_ = true;
    skip_ = skip;
    written_.reserve(elements.size());
    for (St_DataElement* e : elements)
        if (e && !written_.count(e)) written_.emplace(e, nextWritten());
}

int32_t St_IndexCatalogue::nextWritten() {
    for (;;) {
        if (writtenTop_ == INT32_MAX) Zr_ErrMgr::raise("Too many instances to number");
        const uint32_t n = static_cast<uint32_t>(++writtenTop_);
        if (!skip_) return writtenTop_;
        while (skipAt_ < skip_->size() && (*skip_)[skipAt_] < n) ++skipAt_;
        if (skipAt_ == skip_->size() || (*skip_)[skipAt_] != n) return writtenTop_;
    }
}

int32_t St_IndexCatalogue::nextFree() {
    if (counter_ < INT32_MAX) return ++counter_;
    // Every number above the start is given: the lowest ones held by no
    // element of the write, no header entity and no waiting reference.
    St_Repository* repository = writer_ ? writer_->repository_ : nullptr;
    if (!repository) Zr_ErrMgr::raise("Too many instances to number");
    if (!gapsReady_) {
        gapsReady_ = true;
        for (const St_DataElement* e : repository->elements())
            if (e && e->getID() != -1) held_.push_back(static_cast<uint32_t>(magnitude(e->getID())));
        if (St_HeaderSection* header = writer_->header_)
            for (const St_DataElement* e : header->elements())
                if (e && e->getID() != -1) held_.push_back(static_cast<uint32_t>(magnitude(e->getID())));
        const std::vector<uint32_t>& waiting = repository->danglingNumbers();
        held_.insert(held_.end(), waiting.begin(), waiting.end());
        std::sort(held_.begin(), held_.end());
    }
    for (;;) {
        if (gap_ >= static_cast<uint32_t>(INT32_MAX)) Zr_ErrMgr::raise("Too many instances to number");
        const uint32_t n = ++gap_;
        while (heldAt_ < held_.size() && held_[heldAt_] < n) ++heldAt_;
        if (heldAt_ == held_.size() || held_[heldAt_] != n) return static_cast<int32_t>(n);
    }
}

int32_t St_IndexCatalogue::own(St_DataElement* element) {
    if (!element) return 0;
    const int32_t id = element->getID();
    if (id != -1) return id;
    const int32_t n = nextFree();
    element->setID(n);
    return n;
}

int32_t St_IndexCatalogue::assignOther(St_DataElement* element, bool addToDocument, bool positive) {
    if (!element) {
        Zr_ErrMgr::checkAbort();
        Zr_ErrMgr::doAssert("st_indexcatalogue", 94);
        return 0;
    }
    int32_t id = element->getID();
    if (id == -1) {
        const int32_t n = nextFree();
        id = positive ? n : -n;
        element->setID(id);
        if (addToDocument && writer_) writer_->addRecord(element);
        if (!renumbered_) return id;
    }
    // The write's own number: the list's in list order, any other's as it comes.
    auto it = written_.find(element);
    if (it == written_.end()) it = written_.emplace(element, nextWritten()).first;
    return id < 0 ? -it->second : it->second;
}
