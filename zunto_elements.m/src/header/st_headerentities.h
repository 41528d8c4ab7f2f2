// The entities of the HEADER section: FILE_DESCRIPTION, FILE_NAME and
// FILE_SCHEMA. Their short names are their long names.
#pragma once

#include "st_creator.h"
#include "st_element.h"
#include "st_sublist.h"

#include "TARVDynamicArray.h"
#include "Zr_String.h"

// What the file is about, as a list of texts, plus one level text. St_Header holds it by pointer
// among its elements and finds it again by its long name.
class St_HeaderFileDesc : public St_SupElement {
    ST_ENTITY(St_HeaderFileDesc, "FILE_DESCRIPTION", "FILE_DESCRIPTION")
    St_HeaderFileDesc() = default;
    St_HeaderFileDesc(Zr_String description, Zr_String level);
    St_HeaderFileDesc(const St_HeaderFileDesc&) = delete;
    St_HeaderFileDesc& operator=(const St_HeaderFileDesc&) = delete;
    ~St_HeaderFileDesc() override;

    // Appends without looking for duplicates; the order of the calls is the order of the list.
    void addFileDesc(Zr_String description) { descriptions_.append(description); }
    void setImplLevel(Zr_String level) { level_ = level; }
    TARVDynamicArray<Zr_String> getDesc() const { return descriptions_; }
    Zr_String getLevel() const { return level_; }

private:
    TARVDynamicArray<Zr_String> descriptions_;
    Zr_String level_;
};

// Seven parameters: five single texts and two lists. The members are declared with the lists last,
// while the table in the source file puts them third and fourth, so the declaration order says
// nothing about the file.
class St_HeaderFileName : public St_SupElement {
    ST_ENTITY(St_HeaderFileName, "FILE_NAME", "FILE_NAME")
    St_HeaderFileName() = default;
    // All five arguments have the same type, so two swapped ones still compile. The author and
    // organization lists start empty and are filled through addAuther and addOrganization.
    St_HeaderFileName(Zr_String fileName, Zr_String timeStamp, Zr_String preprocessorVersion, Zr_String originatingSystem,
                      Zr_String authorization);
    St_HeaderFileName(const St_HeaderFileName&) = delete;
    St_HeaderFileName& operator=(const St_HeaderFileName&) = delete;
    ~St_HeaderFileName() override;

    void addAuther(Zr_String author) { authors_.append(author); }
    void addOrganization(Zr_String organization) { organizations_.append(organization); }
    Zr_String getFileName() const { return fileName_; }
    Zr_String getTimeStamp() const { return timeStamp_; }
    Zr_String getPreprocessorVer() const { return preprocessorVersion_; }
    // St_Header::fix compares this text with the systems known to write plane angles in degrees,
    // so it must keep the text as read, digits included.
    Zr_String getOriginSystem() const { return originatingSystem_; }
    Zr_String getAuthorization() const { return authorization_; }
    TARVDynamicArray<Zr_String> getAuthorList() const { return authors_; }
    TARVDynamicArray<Zr_String> getOrganizationList() const { return organizations_; }

private:
    Zr_String fileName_;
    Zr_String timeStamp_;
    Zr_String preprocessorVersion_;
    Zr_String originatingSystem_;
    Zr_String authorization_;
    TARVDynamicArray<Zr_String> authors_;
    TARVDynamicArray<Zr_String> organizations_;
};

// The schema names of the file. The parameter is a list even though St_Header::setHeaderInfo gives
// it a single name.
class St_HeaderFileSchema : public St_SupElement {
    ST_ENTITY(St_HeaderFileSchema, "FILE_SCHEMA", "FILE_SCHEMA")
    St_HeaderFileSchema() = default;
    explicit St_HeaderFileSchema(Zr_String schema);
    St_HeaderFileSchema(const St_HeaderFileSchema&) = delete;
    St_HeaderFileSchema& operator=(const St_HeaderFileSchema&) = delete;
    ~St_HeaderFileSchema() override;

    // Can be empty for a default-constructed entity, so check before taking the first name.
    TARVDynamicArray<Zr_String> getSchemas() const { return schemas_; }

private:
    TARVDynamicArray<Zr_String> schemas_;
};

// The shared data objects of the three entities.

using St_HeaderFileDescCreator = St_Creator<St_HeaderFileDesc>;
using St_HeaderFileNameCreator = St_Creator<St_HeaderFileName>;
using St_HeaderFileSchemaCreator = St_Creator<St_HeaderFileSchema>;
