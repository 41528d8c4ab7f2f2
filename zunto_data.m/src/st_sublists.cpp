#include "st_sublists.h"

#include "Zr_ErrMgr.h"
#include "Zr_StringParser.h"
#include "st_reader.h"
#include "st_stringout.h"
#include "st_subscalar.h"
#include "st_writer.h"

namespace {

void writeRef(TARVStreamFormatter& out, int32_t n) {
    if (n > 0) out << '#' << n;
    else out << '$';
}

// The number to write for the reference held at place: its target's, the
// number the file gave a target it does not hold, or 0 for "$".
int32_t numberOf(St_Writer* writer, St_DataElement* const* place) {
    return *place ? writer->catalogue()->assign(*place, true, true) : writer->danglingAt(place);
}

template <typename T>
T* ownerField(const St_SubElement& list, St_DataElement** holder = nullptr) {
    return static_cast<T*>(list.field(holder));
}

// The item slot of a one-level list: reads and writes value i of its list
// through the list's fetchData.
class St_ItemSlot : public St_SubElement {
public:
    enum Kind { Ref, Real, Int, Str, Chars, RowRef, RowReal };
    explicit St_ItemSlot(Kind kind) : kind_(kind) {}
    bool isOfType(int code) const override { return (kind_ == Str || kind_ == Chars) && code == 0; }
    void read(TARVStringInputStream* in, St_Reader* reader) override {
        void* addr = nullptr;
        if (!in || !owner() || !owner()->fetchData(index(), &addr) || !addr) return;
        const char* s = in->data();
        const size_t n = in->size();
        const bool unset = St_IsUnsetToken(s, n);
        switch (kind_) {
        case Ref:
        case RowRef: {
            const bool ok = St_IsReferenceToken(s, n);
            if (kind_ == Ref && (n == 0 || s[0] != '#')) Zr_ErrMgr::doAssert("st_element", 70);
            const int32_t v = ok ? St_ParseInstanceNumber(s + 1, n - 1) : 0;
            if (kind_ == Ref && v < 1) Zr_ErrMgr::doAssert("st_element", 75);
            *static_cast<int32_t*>(addr) = v;
            if (!ok && !unset) St_WarnMistyped(*this, reader, s, n, "an instance reference", "unset");
            break;
        }
        case Real:
        case RowReal: *static_cast<double*>(addr) = St_ReadRealToken(*this, reader, s, n); break;
        case Int: St_ReadIntToken(*this, reader, s, n, *static_cast<int32_t*>(addr)); break;
        case Str:
            if (!St_IsStringToken(s, n)) {
                if (!unset) St_WarnMistyped(*this, reader, s, n, "a string", "''");
            } else if (n > 2) {
                static_cast<Zr_String*>(addr)->assign(s + 1, n - 2);
            }
            break;
        case Chars: static_cast<Zr_String*>(addr)->assign(s, n); break;
        }
    }
    void write(TARVStreamFormatter& out, St_Writer*) override {
        void* addr = nullptr;
        if (!owner() || !owner()->fetchData(index(), &addr) || !addr) return;
        switch (kind_) {
        case Ref:
        case RowRef: writeRef(out, *static_cast<int32_t*>(addr)); break;
        case Real:
        case RowReal: out << *static_cast<double*>(addr); break;
        case Int: out << *static_cast<int32_t*>(addr); break;
        case Str: {
            const Zr_String& t = *static_cast<Zr_String*>(addr);
            St_WriteStringLiteral(out, t.c_str(), t.length());
            break;
        }
        case Chars: out << *static_cast<Zr_String*>(addr); break;
        }
    }

private:
    Kind kind_;
};

St_SubElement* handOut(St_ItemSlot& item, int i, St_SupElement* list) {
    item.setIndex(i);
    item.setOwner(list);
    return &item;
}

// The inner list of a list of lists: a row of numbers or reals.
template <typename V>
class St_RowList : public St_SubListBase {
public:
    explicit St_RowList(St_ItemSlot::Kind kind) : item_(kind) {}
    std::vector<V> row;
    void reset() override {
        bracket_ = -1;
        row.clear();
    }
    St_SubElement* getSubElement(int i) override {
        if (!reading_ && (i < 0 || static_cast<size_t>(i) >= row.size())) return nullptr;
        return handOut(item_, i, this);
    }
    St_DataElement* fetchData(int i, void** out) override {
        if (i < 0) return nullptr;
        if (reading_) {
            if (static_cast<size_t>(i) != row.size()) Zr_ErrMgr::doAssert(kind() == St_ItemSlot::RowRef ? "st_sublist2d" : "st_subdbllist2d", kind() == St_ItemSlot::RowRef ? 54 : 51);
            row.push_back(static_cast<V>(-1));
            *out = &row.back();
            return this;
        }
        if (static_cast<size_t>(i) >= row.size()) return nullptr;
        *out = &row[static_cast<size_t>(i)];
        return this;
    }
    void setReading(bool r) { reading_ = r; }
    St_ItemSlot::Kind kind() const { return kind_; }

private:
    St_ItemSlot item_;
    St_ItemSlot::Kind kind_ = std::is_same<V, double>::value ? St_ItemSlot::RowReal : St_ItemSlot::RowRef;
};

// Splits a list of lists into rows, each read by the inner list.
template <typename V>
void readRows(St_SubListData& outer, TARVStringInputStream* in, St_Reader* reader, St_RowList<V>& inner,
              std::vector<std::vector<V>>& rows) {
    St_ReadContextLease ctx(*reader);
    ctx->lexer.source().install(in);
    ctx->lexer.source().setSkipSet(" \t,");
    for (int count = outer.nextToken(*ctx); count > 1; count = outer.nextToken(*ctx)) {
        inner.reset();
        inner.setReading(true);
        inner.setIndex(static_cast<int>(rows.size()));
        inner.setOwner(&outer);
        TARVStringInputStream rowStream(ctx->buffer.data(), ctx->buffer.size());
        inner.read(&rowStream, reader);
        rows.push_back(inner.row);
    }
}

template <typename V>
void writeRows(TARVStreamFormatter& out, St_Writer* writer, St_RowList<V>& inner, const std::vector<std::vector<V>>& rows) {
    out << '(';
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) out << ',';
        inner.reset();
        inner.setReading(false);
        inner.row = rows[r];
        inner.St_SubListData::write(out, writer);
    }
    out << ')';
}

St_ItemSlot g_refItem(St_ItemSlot::Ref);
St_ItemSlot g_realItem(St_ItemSlot::Real);
St_ItemSlot g_intItem(St_ItemSlot::Int);
St_ItemSlot g_strItem(St_ItemSlot::Str);
St_ItemSlot g_charsItem(St_ItemSlot::Chars);

} // namespace

// --- list of references ----------------------------------------------------

void St_SubRefList::reset() {
    bracket_ = -1;
    count_ = 0;
}

St_SubElement* St_SubRefList::getSubElement(int i) {
    if (!reading_ && (i < 0 || i >= count_)) return nullptr;
    return handOut(g_refItem, i, this);
}

St_DataElement* St_SubRefList::fetchData(int i, void** out) {
    if (i < 0) return nullptr;
    if (reading_) {
        if (i != count_) Zr_ErrMgr::doAssert("st_sublist", 49);
        if (static_cast<size_t>(count_) < numbers_.size()) numbers_[static_cast<size_t>(count_)] = -1;
        else numbers_.push_back(-1);
        *out = &numbers_[static_cast<size_t>(count_++)];
        return this;
    }
    if (i >= count_) return nullptr;
    *out = &numbers_[static_cast<size_t>(i)];
    return this;
}

void St_SubRefList::read(TARVStringInputStream* in, St_Reader* reader) {
    Busy busy(*this);
    reading_ = true;
    St_SubListData::read(in, reader);
    St_DataElement* holder = nullptr;
    auto* field = ownerField<TARVDynamicArray<St_DataElement*>>(*this, &holder);
    if (!field || !reader) return;
    field->clear();
    field->resize(static_cast<size_t>(count_), nullptr);
    for (int i = 0; i < count_; ++i) {
        const int32_t n = numbers_[static_cast<size_t>(i)];
        if (n > 0) reader->findOrDefer(static_cast<uint32_t>(n), St_RefSlot::entry(holder, field, static_cast<uint32_t>(i), refCheck()));
    }
}

void St_SubRefList::write(TARVStreamFormatter& out, St_Writer* writer) {
    Busy busy(*this);
    reading_ = false;
    count_ = 0;
    auto* field = ownerField<TARVDynamicArray<St_DataElement*>>(*this);
    if (field && writer) {
        numbers_.resize(field->size());
        for (St_DataElement* const& e : *field) numbers_[static_cast<size_t>(count_++)] = numberOf(writer, &e);
    }
    St_SubListData::write(out, writer);
}

// --- list of lists of references ---------------------------------------------

namespace {
St_RowList<int32_t> g_refRow(St_ItemSlot::RowRef);
St_RowList<double> g_realRow(St_ItemSlot::RowReal);
} // namespace

void St_SubRefList2D::reset() {
    bracket_ = -1;
    rows_.clear();
}

St_SubElement* St_SubRefList2D::getSubElement(int) { return nullptr; }
St_DataElement* St_SubRefList2D::fetchData(int, void**) { return nullptr; }

void St_SubRefList2D::read(TARVStringInputStream* in, St_Reader* reader) {
    Busy busy(*this);
    reading_ = true;
    if (!reader) return;
    rows_.clear();
    readRows(*this, in, reader, g_refRow, rows_);
    St_DataElement* holder = nullptr;
    auto* field = ownerField<TARVDynamicArray<TARVDynamicArray<St_DataElement*>>>(*this, &holder);
    if (!field) return;
    field->clear();
    for (const auto& row : rows_) field->append(TARVDynamicArray<St_DataElement*>(row.size(), nullptr));
    for (size_t r = 0; r < rows_.size(); ++r)
        for (size_t c = 0; c < rows_[r].size(); ++c)
            if (rows_[r][c] > 0)
                reader->findOrDefer(static_cast<uint32_t>(rows_[r][c]),
                                    St_RefSlot::gridEntry(holder, field, static_cast<uint32_t>(r), static_cast<uint32_t>(c), refCheck()));
}

void St_SubRefList2D::write(TARVStreamFormatter& out, St_Writer* writer) {
    Busy busy(*this);
    reading_ = false;
    rows_.clear();
    auto* field = ownerField<TARVDynamicArray<TARVDynamicArray<St_DataElement*>>>(*this);
    if (field && writer)
        for (const auto& row : *field) {
            std::vector<int32_t> nums;
            nums.reserve(row.size());
            for (St_DataElement* const& e : row) nums.push_back(numberOf(writer, &e));
            rows_.push_back(std::move(nums));
        }
    writeRows(out, writer, g_refRow, rows_);
}

// --- list of reals ----------------------------------------------------------

template <typename A>
void St_SubRealList<A>::reset() {
    bracket_ = -1;
    values_ = nullptr;
    presized_ = false;
    filled_ = 0;
}

template <typename A>
St_SubElement* St_SubRealList<A>::getSubElement(int i) {
    if (!reading_ && (!values_ || i < 0 || static_cast<size_t>(i) >= values_->size())) return nullptr;
    return handOut(g_realItem, i, this);
}

template <typename A>
St_DataElement* St_SubRealList<A>::fetchData(int i, void** out) {
    if (!values_ || i < 0) return nullptr;
    const size_t k = static_cast<size_t>(i);
    if (reading_) {
        if (presized_) {
            if (k >= values_->size()) Zr_ErrMgr::raise("Bad Data");
        } else {
            if (k != values_->size()) Zr_ErrMgr::doAssert("st_subnumberlist", 49);
            values_->append(-1.0);
            *out = &values_->back();
            return this;
        }
    } else if (k >= values_->size()) {
        return nullptr;
    }
    *out = &(*values_)[k];
    return this;
}

template <typename A>
void St_SubRealList<A>::read(TARVStringInputStream* in, St_Reader* reader) {
    Busy busy(*this);
    reading_ = true;
    values_ = ownerField<A>(*this);
    if (!values_) return;
    presized_ = !values_->isEmpty();
    St_SubListData::read(in, reader);
}

template <typename A>
void St_SubRealList<A>::write(TARVStreamFormatter& out, St_Writer* writer) {
    Busy busy(*this);
    reading_ = false;
    values_ = ownerField<A>(*this);
    St_SubListData::write(out, writer);
}

template class St_SubRealList<TARVDynamicArray<double>>;
template class St_SubRealList<St_SmallReals>;

// --- list of lists of reals -------------------------------------------------

void St_SubDblList2D::reset() {
    bracket_ = -1;
    rows_.clear();
}

St_SubElement* St_SubDblList2D::getSubElement(int) { return nullptr; }
St_DataElement* St_SubDblList2D::fetchData(int, void**) { return nullptr; }

void St_SubDblList2D::read(TARVStringInputStream* in, St_Reader* reader) {
    Busy busy(*this);
    reading_ = true;
    if (!reader) return;
    rows_.clear();
    readRows(*this, in, reader, g_realRow, rows_);
    auto* field = ownerField<TARVDynamicArray<TARVDynamicArray<double>>>(*this);
    if (!field) return;
    field->clear();
    for (const auto& row : rows_) {
        TARVDynamicArray<double> r;
        r.reserve(row.size());
        for (double v : row) r.append(v);
        field->append(std::move(r));
    }
}

void St_SubDblList2D::write(TARVStreamFormatter& out, St_Writer* writer) {
    Busy busy(*this);
    reading_ = false;
    rows_.clear();
    if (auto* field = ownerField<TARVDynamicArray<TARVDynamicArray<double>>>(*this))
        for (const auto& row : *field) rows_.emplace_back(row.begin(), row.end());
    writeRows(out, writer, g_realRow, rows_);
}

// --- list of integers ---------------------------------------------------------

void St_SubIntList::reset() {
    bracket_ = -1;
    values_ = nullptr;
}

St_SubElement* St_SubIntList::getSubElement(int i) {
    if (!reading_ && (!values_ || i < 0 || static_cast<size_t>(i) >= values_->size())) return nullptr;
    return handOut(g_intItem, i, this);
}

St_DataElement* St_SubIntList::fetchData(int i, void** out) {
    if (!values_ || i < 0) return nullptr;
    const size_t k = static_cast<size_t>(i);
    if (reading_) {
        if (k != values_->size()) Zr_ErrMgr::doAssert("st_subnumberlist", 117);
        values_->append(-1);
        *out = &values_->back();
        return this;
    }
    if (k >= values_->size()) return nullptr;
    *out = &(*values_)[k];
    return this;
}

void St_SubIntList::read(TARVStringInputStream* in, St_Reader* reader) {
    Busy busy(*this);
    reading_ = true;
    values_ = ownerField<TARVDynamicArray<int32_t>>(*this);
    if (!values_) return;
    values_->clear();
    St_SubListData::read(in, reader);
}

void St_SubIntList::write(TARVStreamFormatter& out, St_Writer* writer) {
    Busy busy(*this);
    reading_ = false;
    values_ = ownerField<TARVDynamicArray<int32_t>>(*this);
    St_SubListData::write(out, writer);
}

// --- parts of a complex instance -------------------------------------------------

void St_SubElementList::read(TARVStringInputStream*, St_Reader*) {
    Busy busy(*this);
    reading_ = true;
    if (auto* field = ownerField<TARVDynamicArray<St_DataElement*>>(*this)) field->clear();
}

void St_SubElementList::write(TARVStreamFormatter& out, St_Writer* writer) {
    Busy busy(*this);
    reading_ = false;
    auto* field = ownerField<TARVDynamicArray<St_DataElement*>>(*this);
    if (!field) return;
    for (St_DataElement* part : *field) {
        if (!part) continue;
        if (writer) writer->catalogue()->assign(part, true, false);
        part->write(out, writer);
    }
}

// --- lists of strings -------------------------------------------------------------

void St_SubStringList::reset() {
    bracket_ = -1;
    strings_.clear();
}

St_SubElement* St_SubStringList::getSubElement(int i) {
    if (!reading_ && (i < 0 || static_cast<size_t>(i) >= strings_.size())) return nullptr;
    return handOut(verbatim_ ? g_charsItem : g_strItem, i, this);
}

St_DataElement* St_SubStringList::fetchData(int i, void** out) {
    if (i < 0) return nullptr;
    const size_t k = static_cast<size_t>(i);
    if (reading_) {
        if (k != strings_.size()) Zr_ErrMgr::doAssert("st_substringlist", verbatim_ ? 159 : 69);
        strings_.emplace_back("");
        *out = &strings_.back();
        return this;
    }
    if (k >= strings_.size()) return nullptr;
    *out = &strings_[k];
    return this;
}

void St_SubStringList::read(TARVStringInputStream* in, St_Reader* reader) {
    Busy busy(*this);
    reading_ = true;
    strings_.clear();
    St_SubListData::read(in, reader);
    if (auto* field = ownerField<TARVDynamicArray<Zr_String>>(*this)) {
        field->clear();
        for (const Zr_String& s : strings_) field->append(s);
    }
}

void St_SubStringList::write(TARVStreamFormatter& out, St_Writer* writer) {
    Busy busy(*this);
    reading_ = false;
    strings_.clear();
    if (auto* field = ownerField<TARVDynamicArray<Zr_String>>(*this))
        for (const Zr_String& s : *field) strings_.push_back(s);
    St_SubListData::write(out, writer);
}
