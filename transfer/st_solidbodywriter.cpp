#include "st_solidbodywriter.h"

St_SolidBodyWriter::St_SolidBodyWriter(TARVBRepExporter*, St_ImportContext*, St_BaseBRepBody* body, St_DocumentTag*)
    : body_(body) {}

St_SolidBodyWriter::~St_SolidBodyWriter() = default;

void St_SolidBodyWriter::writeBody(const TARVIdentifier&) {}
