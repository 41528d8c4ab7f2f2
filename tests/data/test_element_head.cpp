// The head of an element: its serial and the mark that it holds attributes
// or a record as read, which are kept apart from it. The serial must not
// disturb the mark nor the mark the serial, and what an element held must
// go with it, never to the next element made in its place.
#include "st_attrib.h"
#include "st_generic.h"
#include "st_point.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

St_NameAttrib* nameAttrib(const char* text) {
    auto* a = new St_NameAttrib();
    a->setStr(text);
    return a;
}

std::string nameOf(const St_SupElement& e) {
    const auto* a = dynamic_cast<const St_NameAttrib*>(e.getAttrib(St_NameAttrib()));
    return a ? a->getStr().c_str() : "(none)";
}

TEST(ElementHead, SerialsAndHeldAttributesKeepApart) {
    for (uint32_t serial : {1u, 2u, 0x7FFFFFFEu, 0x7FFFFFFFu}) {
        SCOPED_TRACE(serial);
        St_Point p(1., 2., 3.);
        p.setSerial(serial);
        EXPECT_EQ(p.hashKey(), serial);
        EXPECT_TRUE(p.attribs().isEmpty());
        p.setAttrib(nameAttrib("a"));
        EXPECT_EQ(p.hashKey(), serial);
        p.setSerial(serial - 1);
        EXPECT_EQ(p.hashKey(), serial - 1);
        EXPECT_EQ(nameOf(p), "a");

        St_Point copy(p);
        EXPECT_NE(copy.hashKey(), p.hashKey());
        EXPECT_EQ(nameOf(copy), "a");
        EXPECT_NE(copy.attribs()[0], p.attribs()[0]);

        St_Point target;
        p.moveAttribsTo(target);
        EXPECT_TRUE(p.attribs().isEmpty());
        EXPECT_EQ(nameOf(target), "a");
        EXPECT_EQ(target.attribs()[0]->getElm(), &target);
        p.setAttrib(nameAttrib("b"));
        EXPECT_EQ(nameOf(p), "b");
    }
}

TEST(ElementHead, WhatAnElementHeldGoesWithIt) {
    // Elements come and go in one place of the pool: the one made after an
    // element that held attributes and a record holds neither.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        auto held = std::make_unique<St_Point>(1., 2., 3.);
        held->setAttrib(nameAttrib("held"));
        held->keepAsRead(new St_GenericDataElement(Zr_String("CARTESIAN_POINT")));
        ASSERT_NE(held->asRead(), nullptr);
        held.reset();
        auto next = std::make_unique<St_Point>(4., 5., 6.);
        EXPECT_TRUE(next->attribs().isEmpty());
        EXPECT_EQ(next->asRead(), nullptr);
        EXPECT_EQ(nameOf(*next), "(none)");
    }
}

} // namespace
