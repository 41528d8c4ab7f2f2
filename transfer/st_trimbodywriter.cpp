#include "st_trimbodywriter.h"

St_TrimBodyWriter::St_TrimBodyWriter(TARVBRepExporter*, St_ImportContext*, St_BaseBRepBody* body, St_DocumentTag*)
    : body_(body) {}

QELMResult St_TrimBodyWriter::writeLumps(const TARVIdentifier&) { return QELMResult(QELMResult::NotDone); }
QELMResult St_TrimBodyWriter::writeShells(const TARVIdentifier&) { return QELMResult(QELMResult::NotDone); }
