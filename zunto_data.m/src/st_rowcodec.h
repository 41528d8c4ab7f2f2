// Reading and writing of an element's parameter list through its table:
// one codec per parameter type code, the whole list read in one pass over
// the record text, with the state of the read on the stack (St_RowCodec).
//
// A list that fits the table is read into the fields and its references are
// registered once the whole list has been read. One that does not (more or
// fewer parameters than rows, "$" or "*" where a value is required, a value
// of another kind, a number out of range) is reported, naming the record, the
// entity and the parameter, and nothing is registered: the caller keeps the
// record as read (St_Reader::settleRead). A list read with a repair the
// format allows for (the leading name left out, quoted texts before the
// first value of an entity that takes none, an aggregate of one without its
// parentheses, "$" in an optional field that cannot hold it) is read into the
// fields and kept as read for writing. What the token scanner repairs (an
// empty parameter, a record the end cuts off, a control character outside
// texts) the rows read as it repairs it, so that a record reads to the class
// its rewrite reads to.
#pragma once

#include "st_sublist.h"

class St_Reader;
class St_Writer;
class TARVStreamFormatter;
class TARVStringInputStream;

enum class St_Fit : uint8_t {
    Fits,
    Repaired, // read, and kept as read for writing
    Misfit,   // not read: kept as read, as a generic element keeps it
};

// Reads the list standing at the window of `in` into element's fields by
// rows; on Fits and Repaired the stream is consumed up to the list's ")",
// on Misfit it is left alone.
St_Fit St_ReadRows(const St_ParamRow* rows, St_SupElement& element, TARVStringInputStream& in, St_Reader& reader);

// The list of a point or direction in its plain form, ('text',(r,r,...)):
// nothing but spaces between the parts, a text without apostrophes or line
// ends, one number at least, each one St_ReadPlainNumber reads. Read into label and
// coords (empty before) as St_ReadRows reads it, and the stream consumed up
// to the ")"; false for any other form, with coords empty and the stream left
// alone.
bool St_ReadPlainPoint(TARVStringInputStream& in, St_Label& label, St_SmallReals& coords);

// Writes "(" the fields by rows ")".
void St_WriteRows(const St_ParamRow* rows, St_SupElement& element, TARVStreamFormatter& out, St_Writer* writer);

// Writes a typed value as NAME(value).
void St_WriteTypedValue(St_TypeElement& typed, TARVStreamFormatter& out, St_Writer* writer);
