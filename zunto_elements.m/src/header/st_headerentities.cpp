/*
 * Binds the members of the three header entities to their parameters in the file through tables.
 * The rows stand in file order, so a row must not be moved even when the members are declared in
 * another order. Constructors only fill the members; lists grow afterwards through the add
 * methods.
 */
#include "st_headerentities.h"

// ---------------------------------------------------------------- FILE_DESCRIPTION

St_HeaderFileDesc::St_HeaderFileDesc(Zr_String description, Zr_String level) : level_(level) {
    // This text becomes the first entry and addFileDesc appends after it. A caller that adds all
    // descriptions itself, as St_Header::setHeaderInfo does, starts from the default constructor.
    descriptions_.append(description);
}

St_HeaderFileDesc::~St_HeaderFileDesc() = default;

ST_TABLE(St_HeaderFileDesc,
    ST_ROW(St_StringList, descriptions_),
    ST_ROW(St_String, level_));

// ---------------------------------------------------------------- FILE_NAME

St_HeaderFileName::St_HeaderFileName(Zr_String fileName, Zr_String timeStamp, Zr_String preprocessorVersion,
                                     Zr_String originatingSystem, Zr_String authorization)
    : fileName_(fileName), timeStamp_(timeStamp), preprocessorVersion_(preprocessorVersion),
      originatingSystem_(originatingSystem), authorization_(authorization) {}

St_HeaderFileName::~St_HeaderFileName() = default;

// The two lists come third and fourth in the file.
ST_TABLE(St_HeaderFileName,
    ST_ROW(St_String, fileName_),
    ST_ROW(St_String, timeStamp_),
    ST_ROW(St_StringList, authors_),
    ST_ROW(St_StringList, organizations_),
    ST_ROW(St_String, preprocessorVersion_),
    ST_ROW(St_String, originatingSystem_),
    ST_ROW(St_String, authorization_));

// ---------------------------------------------------------------- FILE_SCHEMA

St_HeaderFileSchema::St_HeaderFileSchema(Zr_String schema) { schemas_.append(schema); }

St_HeaderFileSchema::~St_HeaderFileSchema() = default;

ST_TABLE(St_HeaderFileSchema,
    ST_ROW(St_StringList, schemas_));
