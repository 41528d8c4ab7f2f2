#include "st_documentlink.h"

namespace {

St_DocumentLink* g_atWork = nullptr;

} // namespace

St_DocumentLink* St_DocumentLink::atWork() { return g_atWork; }

St_DocumentLink::AtWork::AtWork(St_DocumentLink& doc) : previous_(g_atWork) { g_atWork = &doc; }

St_DocumentLink::AtWork::~AtWork() { g_atWork = previous_; }
