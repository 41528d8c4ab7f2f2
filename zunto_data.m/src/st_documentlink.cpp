#include "st_documentlink.h"

St_DocumentLink* St_DocumentLink::atWork_ = nullptr;

St_DocumentLink::AtWork::AtWork(St_DocumentLink& doc) : previous_(atWork_) { atWork_ = &doc; }

St_DocumentLink::AtWork::~AtWork() { atWork_ = previous_; }
