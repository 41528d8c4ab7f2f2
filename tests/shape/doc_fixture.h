// A reader document over a text, loaded as a host loads it, with the test
// bodies of body_fixture.h wired while it reads.
#pragma once

#include "TARVDocument.h"
#include "st_document.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

namespace bodytest {

struct ReadDoc {
    TARVReferenceHandle<TARVDocument> handle;
    St_DocumentTag* doc = nullptr;

    // Parses the records (a full exchange text around them); with load, the
    // full load runs too.
    explicit ReadDoc(const std::string& records, bool load = true) {
        TARVDocument* made = nullptr;
        EXPECT_EQ(TARVStepCreateReaderDocument(&made), 0);
        handle = TARVReferenceHandle<TARVDocument>(made);
        doc = dynamic_cast<St_DocumentTag*>(made);
        if (!doc) return;
        text_ = testfile::exchangeText(records);
        EXPECT_EQ(made->LoadHeader(TARVFileHandle::OnBytes(text_)).code(), 0u);
        if (load) {
            EXPECT_EQ(doc->LoadEntities().code(), 0u);
        }
    }
    St_DocumentTag& operator*() const { return *doc; }
    St_DocumentTag* operator->() const { return doc; }
    // The read element of the instance number, as T.
    template <class T>
    T* as(int32_t id) const {
        for (St_DataElement* e : doc->getRepository().elements())
            if (e && e->getID() == id) return dynamic_cast<T*>(e);
        return nullptr;
    }

private:
    std::string text_;
};

} // namespace bodytest
