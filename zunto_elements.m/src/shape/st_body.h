// The creation observer of the body entities: every body element made while
// a file is parsed goes to the reader's document, which keeps it in its body
// list unless the body-type filter refuses its entity name. The body base
// itself (St_BaseBRepBody, its topology cache) is a tag of st_tags.h; its
// hand-over of the unit data lives in st_body.cpp, beside the
// representations it asks.
#pragma once

#include "st_creator.h"

class St_BodyCreationObserver : public St_CreationObserver {
public:
    using St_CreationObserver::St_CreationObserver;
    // With a reader: the body learns its document and is handed to it
    // (St_Reader::appendSolid). The compound flag is not looked at.
    void notify(St_Reader* reader, bool compound, St_DataElement* element) override;
    // A body whose record did not fit leaves its document's list.
    void forget(St_DataElement* element) override;
};
