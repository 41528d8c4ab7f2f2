/*
 * Turns option values from one type into another and keeps named options in tables that are
 * ordered and indexed by key. A typed read goes from TARVOptionUtils through TARVOption to the
 * TARVValue::GetValue overload for the wanted type, which hands texts to the textTo helpers. Each
 * TARVOptions object owns its own OptionTable, while the internal option manager works on one
 * table shared by the process. The two differ in lifetime: a copy assignment frees the target's
 * old options, but the manager moves removed ones to a detached list so that pointers to them stay
 * usable.
 */
#include "TARVOptions.h"

#include "TARVHashMap.h"
#include "Zr_StringParser.h"

#include <cerrno>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// ---------------------------------------------------------------- names

const TARVOptionName::Entry* TARVOptionName::All(size_t& count) {
// Stringizes the member and pairs it with its text, so Import_Repair gives {"Import_Repair",
// "Import/Repair"}.
#define TARV_OPTION_NAME_ENTRY(member, text) {#member, text},
    static const Entry kAll[] = {TARV_OPTION_NAMES(TARV_OPTION_NAME_ENTRY)};
#undef TARV_OPTION_NAME_ENTRY
    count = sizeof kAll / sizeof kAll[0];
    return kAll;
}

// ---------------------------------------------------------------- values

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only s is lowered, so word must already be lower case. The size check comes before s[i] is read,
// and the final length test rejects longer texts such as "trues".
bool equalsNoCase(const std::string& s, const char* word) {
    size_t i = 0;
    for (; word[i]; ++i)
        if (i >= s.size() || lowerAscii(s[i]) != word[i]) return false;
    return i == s.size();
}

bool textToBool(const std::string& s, bool& out) {
    if (equalsNoCase(s, "true") || s == "1") { out = true; return true; }
    if (equalsNoCase(s, "false") || s == "0") { out = false; return true; }
    return false;
}

// Checking each character first keeps out what strtoll would accept, such as leading blanks or
// "12abc" read as 12. An empty text or a lone sign fails too.
bool textToInt(const std::string& s, int& out) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i == s.size()) return false;
    for (size_t j = i; j < s.size(); ++j)
        if (s[j] < '0' || s[j] > '9') return false;
    // strtoll leaves errno alone on success, so an old ERANGE would make a good number fail.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), nullptr, 10);
    // ERANGE catches texts too long for long long; the comparisons catch those that fit it but not
    // int, such as "2147483648".
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool textToDouble(const std::string& s, double& out) {
    if (!Zr_StringParser::isReal(s.c_str(), s.size())) return false;
    out = Zr_StringParser::realValue(s.c_str(), s.size());
    return true;
}

// The range is checked before the cast because casting a double that int cannot hold is undefined.
// 3.0 gives 3, while 2.5, NaN and infinities fail.
bool doubleToInt(double d, int& out) {
    if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(INT_MIN) || d > static_cast<double>(INT_MAX))
        return false;
    out = static_cast<int>(d);
    return true;
}

// Shortest form that reads back as the same double.
std::string shortestDouble(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    // The shortest text that reads back as d, whatever the C locale.
    char buf[40];
    // The longest shortest form, such as "-1.7976931348623157e+308", has 24 characters, so 40 are
    // enough. to_chars writes no terminating zero; r.ptr marks the end.
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

} // namespace

const char* TARVValue::TypeName(Type t) {
    switch (t) {
    case Empty: return "none";
    case Bool: return "bool";
    case Int: return "int";
    case Double: return "double";
    case String: return "string";
    case WString: return "wstring";
    }
    return "none";
}

// 16-bit text is narrowed first so both kinds of text follow the same rules. A NaN double compares
// unequal to 0.0 and therefore reads as true.
bool TARVValue::GetValue(bool& out) const {
    switch (type_) {
    case Bool: out = b_; return true;
    case Int: out = i_ != 0; return true;
    case Double: out = d_ != 0.0; return true;
    case String: return textToBool(s_.str(), out);
    case WString: return textToBool(w_.toZrString().str(), out);
    case Empty: break;
    }
    return false;
}

// The held type matters: the double 3.0 gives 3, but the text "3.0" fails because textToInt takes
// no decimal point.
bool TARVValue::GetValue(int& out) const {
    switch (type_) {
    case Bool: out = b_ ? 1 : 0; return true;
    case Int: out = i_; return true;
    case Double: return doubleToInt(d_, out);
    case String: return textToInt(s_.str(), out);
    case WString: return textToInt(w_.toZrString().str(), out);
    case Empty: break;
    }
    return false;
}

bool TARVValue::GetValue(double& out) const {
    switch (type_) {
    case Bool: out = b_ ? 1.0 : 0.0; return true;
    case Int: out = i_; return true;
    case Double: out = d_; return true;
    case String: return textToDouble(s_.str(), out);
    case WString: return textToDouble(w_.toZrString().str(), out);
    case Empty: break;
    }
    return false;
}

// A whole double loses its fraction in text: 5.0 becomes "5", the same text as the int 5.
bool TARVValue::GetValue(Zr_String& out) const {
    switch (type_) {
    case Bool: out = Zr_String(b_ ? "true" : "false"); return true;
    case Int: out = Zr_String(std::to_string(i_)); return true;
    case Double: out = Zr_String(shortestDouble(d_)); return true;
    case String: out = s_; return true;
    case WString: out = w_.toZrString(); return true;
    case Empty: break;
    }
    return false;
}

bool TARVValue::GetValue(TARVString& out) const {
    // Copied directly, because a detour through 8-bit text would lose units above 0xFF. The other
    // types take that detour through the Zr_String overload.
    if (type_ == WString) { out = w_; return true; }
    Zr_String s;
    if (!GetValue(s)) return false;
    out = TARVString(s);
    return true;
}

// Each case reads into a local of the target type and assigns out only after success, so out may
// even be this same value.
bool TARVValue::ConvertTo(Type t, TARVValue& out) const {
    switch (t) {
    case Bool: { bool v; if (!GetValue(v)) return false; out = TARVValue(v); return true; }
    case Int: { int v; if (!GetValue(v)) return false; out = TARVValue(v); return true; }
    case Double: { double v; if (!GetValue(v)) return false; out = TARVValue(v); return true; }
    case String: { Zr_String v; if (!GetValue(v)) return false; out = TARVValue(v); return true; }
    case WString: { TARVString v; if (!GetValue(v)) return false; out = TARVValue(v); return true; }
    case Empty: break;
    }
    return false;
}

// Nothing is converted here: Int 1 and Double 1.0 differ, and a NaN double is unequal even to
// itself.
bool operator==(const TARVValue& a, const TARVValue& b) {
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
    case TARVValue::Empty: return true;
    case TARVValue::Bool: return a.b_ == b.b_;
    case TARVValue::Int: return a.i_ == b.i_;
    case TARVValue::Double: return a.d_ == b.d_;
    // A null text and an empty text count as different values, so the null state is compared as
    // well.
    case TARVValue::String: return a.s_ == b.s_ && a.s_.isNull() == b.s_.isNull();
    case TARVValue::WString: return a.w_ == b.w_;
    }
    return false;
}

// ---------------------------------------------------------------- option

QELMResult TARVOption::GetValue(TARVValue& out) const {
    if (value_.IsEmpty()) return QELMResult::Failure;
    out = value_;
    return QELMResult::Success;
}

// Defines one typed getter per line below. An empty value needs no test of its own, since every
// TARVValue::GetValue overload returns false for it.
#define TARV_OPTION_TYPED_GET(T)                                                                                       \
    QELMResult TARVOption::GetValue(T& out) const {                                                                    \
        return value_.GetValue(out) ? QELMResult::Success : QELMResult::Failure;                                       \
    }
TARV_OPTION_TYPED_GET(bool)
TARV_OPTION_TYPED_GET(int)
TARV_OPTION_TYPED_GET(double)
TARV_OPTION_TYPED_GET(Zr_String)
TARV_OPTION_TYPED_GET(TARVString)
#undef TARV_OPTION_TYPED_GET

QELMResult TARVOption::SetValue(const TARVValue& v) {
    if (v.IsEmpty()) return QELMResult::Failure;
    if (value_.IsEmpty()) {
        value_ = v;
        return QELMResult::Success;
    }
    TARVValue converted;
    // The held type wins: an Int option given 3.0 stores the int 3, and given 2.5 it fails and
    // keeps its old value.
    if (!v.ConvertTo(value_.GetType(), converted)) return QELMResult::Failure;
    value_ = converted;
    return QELMResult::Success;
}

// ---------------------------------------------------------------- option sets

namespace {

// Exact, case-sensitive TARVString keys.
struct ExactKeyTraits {
    // Lookup starts at the bucket of the hash, so keys that compare equal must also give equal
    // hash codes.
    static uint32_t hash(const TARVString& k) { return static_cast<uint32_t>(k.hashCode()); }
    static bool equal(const TARVString& a, const TARVString& b) { return a == b; }
};

// Options in registration order with an index by key.
class OptionTable {
public:
    TARVOption* find(const TARVString& key) const {
        // The map answers the address of its slot, which moves when the table grows, so the option
        // pointer is read out at once.
        TARVOption* const* p = index_.get(key);
        return p ? *p : nullptr;
    }

    // The option under the key, reset to the value, or a new one.
    TARVOption* addOrReset(const TARVString& key, const TARVValue& value) {
        if (TARVOption* o = find(key)) {
            // Resetting in place keeps the option's address and its position in the order.
            o->Reset(value);
            return o;
        }
        // The vector owns options through unique_ptr, so its growth moves the owners but not the
        // options, and the raw pointers in index_ stay valid.
        order_.push_back(std::make_unique<TARVOption>(key, value));
        TARVOption* o = order_.back().get();
        index_.put(key, o);
        return o;
    }

    // Detaches the option into `detached` (so pointers to it stay valid).
    bool remove(const TARVString& key, std::vector<std::unique_ptr<TARVOption>>* detached) {
        // The index answers for an absent key without the linear search below.
        if (!index_.remove(key)) return false;
        for (auto it = order_.begin(); it != order_.end(); ++it) {
            if ((*it)->GetName() == key) {
                // Ownership must move out before the erase, which would otherwise destroy the
                // option. With a null list the option is freed.
                if (detached) detached->push_back(std::move(*it));
                order_.erase(it);
                break;
            }
        }
        return true;
    }

    // With a list the options live on there; with null they are freed and every pointer to them
    // dies. The index goes too, as it holds bare pointers to them.
    void clear(std::vector<std::unique_ptr<TARVOption>>* detached) {
        if (detached)
            for (auto& o : order_) detached->push_back(std::move(o));
        order_.clear();
        index_.clear();
    }

    size_t size() const { return order_.size(); }
    TARVOption* at(size_t i) const { return i < order_.size() ? order_[i].get() : nullptr; }

    // Makes new options in the same order, sharing none with the source. The source must be
    // another table, because the target is emptied first.
    void copyFrom(const OptionTable& o) {
        clear(nullptr);
        for (const auto& p : o.order_) addOrReset(p->GetName(), p->Value());
    }

private:
    // order_ owns the options and index_ only points at them; both must hold the same keys, each
    // once.
    std::vector<std::unique_ptr<TARVOption>> order_;
    TARVHashMap<TARVString, TARVOption*, ExactKeyTraits> index_;
};

struct InternalOptions {
    OptionTable table;
    // Only ever added to, which keeps removed options alive.
    std::vector<std::unique_ptr<TARVOption>> detached;
};

InternalOptions& internalOptions() {
    // Built on the first call, so it is ready even for callers that run during static
    // initialization.
    static InternalOptions s;
    return s;
}

} // namespace

struct TARVOptions::Impl {
    OptionTable table;
};

TARVOptions::TARVOptions() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
TARVOptions::~TARVOptions() = default;
TARVOptions::TARVOptions(const TARVOptions& o) : impl_(std::make_unique<Impl>()) { impl_->table.copyFrom(o.impl_->table); }
TARVOptions& TARVOptions::operator=(const TARVOptions& o) {
    // Without this test, self-assignment would clear the table before copying from it.
    if (this != &o) impl_->table.copyFrom(o.impl_->table);
    return *this;
}

TARVOption* TARVOptions::AddOption(const TARVString& key, const TARVValue& value) {
    return impl_->table.addOrReset(key, value);
}
TARVOption* TARVOptions::GetOption(const TARVString& key) const { return impl_->table.find(key); }
int TARVOptions::GetCount() const { return static_cast<int>(impl_->table.size()); }
TARVOption* TARVOptions::GetOptionAt(int i) const {
    // Negative indexes stop here and too large ones in at(); both give null.
    return i < 0 ? nullptr : impl_->table.at(static_cast<size_t>(i));
}

// ---------------------------------------------------------------- internal options

TARVOption* TARVInternalOptionManager::AddOption(const TARVString& key, bool value) {
    // The overload chosen sets the option's type: adding an Int key again with 0.5 turns the same
    // option into a Double.
    return internalOptions().table.addOrReset(key, TARVValue(value));
}
TARVOption* TARVInternalOptionManager::AddOption(const TARVString& key, int value) {
    return internalOptions().table.addOrReset(key, TARVValue(value));
}
TARVOption* TARVInternalOptionManager::AddOption(const TARVString& key, double value) {
    return internalOptions().table.addOrReset(key, TARVValue(value));
}

TARVOption* TARVInternalOptionManager::GetOption(const TARVString& key) { return internalOptions().table.find(key); }

// The array is a snapshot: later additions do not appear in it, but its pointers show later value
// changes and outlive a removal.
TARVDynamicArray<TARVOption*> TARVInternalOptionManager::GetOptions() {
    const OptionTable& t = internalOptions().table;
    TARVDynamicArray<TARVOption*> out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) out.append(t.at(i));
    return out;
}

int TARVInternalOptionManager::GetCount() { return static_cast<int>(internalOptions().table.size()); }

bool TARVInternalOptionManager::RemoveOption(const TARVString& key) {
    InternalOptions& s = internalOptions();
    // Adding the key again later makes a new option; pointers to the detached one do not follow
    // it.
    return s.table.remove(key, &s.detached);
}

void TARVInternalOptionManager::Clear() {
    InternalOptions& s = internalOptions();
    s.table.clear(&s.detached);
}

// ---------------------------------------------------------------- utils

bool TARVOptionUtils::GetConvertedBool(const TARVOption* option, bool fallback) {
    // Reached from GetBoolValue for a null option or one that is not a Bool. Int 2 gives true,
    // while the text "yes" gives the fallback.
    bool v = fallback;
    if (option && option->GetValue(v).IsSuccess()) return v;
    return fallback;
}

int TARVOptionUtils::GetIntValue(const TARVOption* option, int fallback) {
    // A value that does not convert exactly is not rounded: a Double of 2.5 gives the fallback.
    int v = fallback;
    if (option && option->GetValue(v).IsSuccess()) return v;
    return fallback;
}

double TARVOptionUtils::GetDoubleValue(const TARVOption* option, double fallback) {
    double v = fallback;
    if (option && option->GetValue(v).IsSuccess()) return v;
    return fallback;
}
