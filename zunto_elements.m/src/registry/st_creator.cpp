#include "st_creator.h"

#include "TARVHashMap.h"
#include "st_creatormap.h"
#include "st_element.h"

#include <memory>
#include <string>

namespace {

using ObserverSet = TARVHashList<St_CreationObserver*>;
using ObserverRegistry = TARVHashMap<Zr_String, ObserverSet>;

std::unique_ptr<ObserverRegistry>& registry() {
    static std::unique_ptr<ObserverRegistry> r;
    return r;
}

uint32_t g_observerSerial = 0;

// The registry as the entity factory the reader asks.
class RegistryFactory final : public St_EntityFactory {
public:
    const St_ElementMaker* makerOf(const Zr_String& name, bool compound) const override {
        return St_ElementFactory::creatorOf(name, compound);
    }
    bool watched(const Zr_String& name, bool compound) const override {
        return St_ElementFactory::watched(name, compound);
    }
    St_DataElement* create(const Zr_String& name, St_Reader* reader, bool compound) override {
        return St_ElementFactory::create(name, reader, compound);
    }
    St_DataElement* createWatched(const St_ElementMaker* maker, const Zr_String& name, St_Reader* reader,
                                  bool compound) override {
        return St_ElementFactory::createWith(maker, name, reader, compound, true);
    }
    void forgetElement(const Zr_String& name, bool compound, St_DataElement* element) override {
        St_ElementFactory::forgetElement(name, compound, element);
    }
};

// name + suffix into buf (a thread of the single translation).
const Zr_String& makeKey(Zr_String& buf, const char* name, size_t n, const char* suffix) {
    buf.clear();
    buf.append(name, n);
    if (suffix) buf.append(suffix);
    return buf;
}

} // namespace

St_ElementCreator::~St_ElementCreator() = default;

void St_ElementCreator::addMap(const char* name, const St_ElementCreator* creator, const char* suffix) {
    if (!name) return;
    St_EntityFactory::bumpGeneration();
    Zr_String key;
    makeKey(key, name, std::strlen(name), suffix);
    if (St_HashPair* p = St_CreatorMap::findCreator(key.c_str(), static_cast<uint32_t>(key.len())))
        p->creator = const_cast<St_ElementCreator*>(creator);
}

St_DataElement* St_ElementCreator::create(const Zr_String& name, bool compound) {
    Zr_String key;
    makeKey(key, name.c_str(), name.length(), compound ? "compound_data" : nullptr);
    const St_HashPair* p = St_CreatorMap::findCreator(key.c_str(), static_cast<uint32_t>(key.len()));
    return p && p->creator ? p->creator->newElement() : nullptr;
}

St_CreationObserver::St_CreationObserver(const char* name) : serial_(++g_observerSerial) {
    if (name) {
        names_.append(name);
        St_ElementFactory::attachObserver(name, this);
    }
}

St_CreationObserver::St_CreationObserver(int count, const char* const* names) : serial_(++g_observerSerial) {
    for (int i = 0; i < count && names; ++i) {
        names_.append(names[i]);
        St_ElementFactory::attachObserver(names[i], this);
    }
}

St_CreationObserver::~St_CreationObserver() {
    for (const char* n : names_) St_ElementFactory::detachObserver(n, this);
}

St_DataElement* St_ElementFactory::create(const Zr_String& name, St_Reader* reader, bool compound) {
    if (name.isEmpty()) return nullptr;
    return createWith(creatorOf(name, compound), name, reader, compound, watched(name, compound));
}

const St_ElementCreator* St_ElementFactory::creatorOf(const Zr_String& name, bool compound) {
    if (name.isEmpty()) return nullptr;
    Zr_String key;
    makeKey(key, name.c_str(), name.length(), compound ? "compound_data" : nullptr);
    const St_HashPair* p = St_CreatorMap::findCreator(key.c_str(), static_cast<uint32_t>(key.len()));
    return p ? p->creator : nullptr;
}

bool St_ElementFactory::watched(const Zr_String& name, bool compound) {
    auto& r = registry();
    if (!r || r->isEmpty() || name.isEmpty()) return false;
    Zr_String key;
    makeKey(key, name.c_str(), name.length(), compound ? "compound_data" : nullptr);
    return r->get(key) != nullptr;
}

St_DataElement* St_ElementFactory::createWith(const St_ElementMaker* creator, const Zr_String& name, St_Reader* reader,
                                              bool compound, bool watched) {
    if (!creator || name.isEmpty()) return nullptr;
    std::unique_ptr<St_DataElement> e(creator->newElement());
    if (!e || !watched) return e.release();
    auto& r = registry();
    if (r && !r->isEmpty()) {
        Zr_String key;
        makeKey(key, name.c_str(), name.length(), compound ? "compound_data" : nullptr);
        if (const ObserverSet* set = r->get(key)) {
            try {
                set->forEach([&](St_CreationObserver* o) { o->notify(reader, compound, e.get()); });
            } catch (...) {
                // Observers told before the failure forget the element.
                set->forEach([&](St_CreationObserver* o) { o->forget(e.get()); });
                throw;
            }
        }
    }
    return e.release();
}

void St_ElementFactory::forgetElement(const Zr_String& name, bool compound, St_DataElement* element) {
    auto& r = registry();
    if (!r || r->isEmpty() || name.isEmpty()) return;
    Zr_String key;
    makeKey(key, name.c_str(), name.length(), compound ? "compound_data" : nullptr);
    if (const ObserverSet* set = r->get(key)) set->forEach([&](St_CreationObserver* o) { o->forget(element); });
}

bool St_ElementFactory::attachObserver(const char* name, St_CreationObserver* observer) {
    St_EntityFactory::bumpGeneration();
    auto& r = registry();
    if (!r) r.reset(new ObserverRegistry());
    (*r)[Zr_String(name)].add(observer);
    return true;
}

bool St_ElementFactory::detachObserver(const char* name, St_CreationObserver* observer) {
    St_EntityFactory::bumpGeneration();
    auto& r = registry();
    if (!r) return false;
    const Zr_String key(name);
    ObserverSet* set = r->get(key);
    if (!set) return false;
    set->remove(observer);
    if (!set->isEmpty()) return false;
    r->remove(key);
    return true;
}

St_EntityFactory& St_ElementFactory::entityFactory() {
    // Never destroyed: it stays installed for the life of the process.
    static RegistryFactory* factory = new RegistryFactory();
    return *factory;
}
