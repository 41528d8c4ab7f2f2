// The records of every written part: application context and protocol,
// design and mechanical contexts, the product with its formation,
// definition, categories and shape, and in the AP203 form the
// configuration-management records; and the names of written parts.
#include "st_document.h"

#include "TARVTime.h"
#include "st_appcontext.h"
#include "st_management.h"
#include "st_prodshape.h"
#include "st_product.h"
#include "st_shaperep.h"

#include <cstdio>

namespace {

// The year of the protocol named in each form: the AP203 schema of 1994,
// the AP214 schema of its first international standard (2001).
constexpr int32_t kYearAP203 = 1994;
constexpr int32_t kYearAP214 = 2001;

Zr_String text(const char* literal) { return St_Name::name(literal); }

} // namespace

// Builds one part's records from the context down, each constructor taking the records made before
// it, so the order of the lines follows the references. The returned shape is not put into
// `records`: the caller appends an St_ShapeDefRepresentation that ties it to the representation.
// Every call makes a fresh set, so two parts share none of these records.
St_ProductDefinitionShape* St_DocumentTag::createProductEntities(TARVDynamicArray<St_DataElement*>& records,
                                                                 const Zr_String& name) {
    // One form for the whole part: texts, entity names and the management
    // records follow the same test, so that nothing mixes the two.
    const bool ap214 = St_WritesAP214Form();

    auto* application = new St_AppContext(text(St_AppContextTexts::application(ap214)));
    auto* design = new St_DesignContext(application, text(St_AppContextTexts::kLifeCycleStage));
    auto* mechanical = new St_MechanicalContext(application, text(St_AppContextTexts::kDiscipline));
    auto* protocol = new St_AppProtocolDef(text(St_AppContextTexts::kStatus),
                                           text(St_AppContextTexts::schemaName(ap214)),
                                           ap214 ? kYearAP214 : kYearAP203, application);
    // The same "PART-...-DESC" pattern is built in nameProduct for products that already exist; a
    // name of "7" gives "PART-7-DESC" in both. Change the two together, or linked and unlinked
    // saves will describe their parts differently.
    Zr_String description("PART-");
    description.append(name.c_str());
    description.append("-DESC");
    auto* product = new St_Product(name, name, description, mechanical);
    auto* formation = new St_ProductDefFormWthSpSrc(text(" "), text("NONE"), product);
    auto* definition = new St_ProductDefinition(text("NONE"), text("NONE"), formation, design);
    auto* category = new St_ProductCatagory(text("part"), text("NONE"));
    auto* related = new St_ProductRelPdtCat(text("detail"), text(" "), product);
    auto* categoryRelation = new St_ProductCatagoryRelation(text("NONE"), text("NONE"), category, related);
    auto* shape = new St_ProductDefinitionShape(text("NONE"), text("NONE"), definition);

    // While records are being collected, madeHere notes these pointers so that adoptMade can give
    // the repository whatever the writer did not reach, even after a throw. A record added above
    // needs an entry here too, or it has no owner in that case.
    madeHere({application, design, mechanical, protocol, product, formation, definition, category, related, categoryRelation,
              shape});
    // List order matters: saveTo numbers the top-level records in the order they stand here. The
    // application context, product, formation and category are not listed, since the listed
    // records or the returned shape refer to them.
    records.append(design);
    records.append(protocol);
    records.append(categoryRelation);
    if (ap214) return shape;

    // The clock is read once per part, and the approval, the definition and the security
    // classification all share the one date-time record, so their times cannot differ within a
    // part.
    const St_TimeStamp stamp = St_MakeTimeStamp(TARVTime::Now());
    St_DateTime* dateTime = stamp.dateTime;
    auto* creationDate = new St_DateAndTimeRole(text("creation_date"));
    auto* classificationDate = new St_DateAndTimeRole(text("classification_date"));
    auto* person = new St_Person(text("UNSPECIFIED"));
    auto* organization = new St_Organization(text("UNSPECIFIED"), text("UNSPECIFIED"), text("UNSPECIFIED"));
    auto* personOrg = new St_PersonAndOrganization(person, organization);
    auto* creator = new St_PersonAndOrganizationRole(text("creator"));
    auto* supplier = new St_PersonAndOrganizationRole(text("design_supplier"));
    auto* officer = new St_PersonAndOrganizationRole(text("classification_officer"));
    auto* owner = new St_PersonAndOrganizationRole(text("design_owner"));
    auto* level = new St_SecurityClassfnLevel(text("unclassified"));
    auto* security = new St_SecurityClassfn(level, text(""), text(""));
    auto* status = new St_ApprovalStatus(text("approved"));
    auto* approvalRole = new St_ApprovalRole(text("APPROVED"));
    // This one approval is shared by the person, the date and the design approval below; the last
    // applies it to the security classification, the formation and the definition together.
    auto* approval = new St_Approval(status, text("SOLID MODEL"));
    auto* approvalPersonOrg = new St_ApprovalPersonOrg(personOrg, approval, approvalRole);
    auto* approvalDate = new St_ApprovalDateTime(dateTime, approval);
    auto* designApproval = new St_CCDesignApproval(approval, security, formation, definition);
    auto* definitionDate = new St_CCDesginDateTimeAssn(dateTime, creationDate, definition);
    auto* securityDate = new St_CCDesginDateTimeAssn(dateTime, classificationDate, security);
    auto* securityAssignment = new St_CCDesginSecurityClassfn(security, formation);
    // A single person-and-organization record fills every role: owner of the product, creator of
    // the definition and the formation, supplier of the formation, and officer of the
    // classification. Only the role record tells the assignments apart.
    auto* ownerAssignment = new St_CCDesginPersonOrgAssn(personOrg, owner, product);
    auto* definitionCreator = new St_CCDesginPersonOrgAssn(personOrg, creator, definition);
    auto* formationCreator = new St_CCDesginPersonOrgAssn(personOrg, creator, formation);
    auto* formationSupplier = new St_CCDesginPersonOrgAssn(personOrg, supplier, formation);
    auto* officerAssignment = new St_CCDesginPersonOrgAssn(personOrg, officer, security);

    madeHere({stamp.date, stamp.zone, stamp.time, dateTime, creationDate, classificationDate, person, organization, personOrg,
              creator, supplier, officer, owner, level, security, status, approvalRole, approval, approvalPersonOrg,
              approvalDate, designApproval, definitionDate, securityDate, securityAssignment, ownerAssignment,
              definitionCreator, formationCreator, formationSupplier, officerAssignment});
    // The casts give the braced list one element type, without which the loop would not compile.
    // The order again decides the numbering, and it is not the order of creation: the security
    // assignment comes after the person assignments.
    for (St_DataElement* e : {static_cast<St_DataElement*>(dateTime), static_cast<St_DataElement*>(creationDate),
                              static_cast<St_DataElement*>(classificationDate), static_cast<St_DataElement*>(creator),
                              static_cast<St_DataElement*>(supplier), static_cast<St_DataElement*>(officer),
                              static_cast<St_DataElement*>(owner), static_cast<St_DataElement*>(approvalPersonOrg),
                              static_cast<St_DataElement*>(approvalDate), static_cast<St_DataElement*>(designApproval),
                              static_cast<St_DataElement*>(definitionDate), static_cast<St_DataElement*>(securityDate),
                              static_cast<St_DataElement*>(ownerAssignment),
                              static_cast<St_DataElement*>(definitionCreator),
                              static_cast<St_DataElement*>(formationCreator),
                              static_cast<St_DataElement*>(formationSupplier),
                              static_cast<St_DataElement*>(securityAssignment),
                              static_cast<St_DataElement*>(officerAssignment)})
        records.append(e);
    return shape;
}

// Callers raise the counter before the call, so it already holds the number to use. With 4 passed
// in, an unnamed part becomes "4", or "Assem4" for an assembly.
Zr_String St_DocumentTag::makeWriteName(St_DataElement* element, St_BrepShapeRep* rep, int32_t& counter, bool assembly) {
    if (rep) {
        const Zr_String written = rep->getNameForWrite();
        if (!written.isEmpty()) {
            // A representation with its own name hands the number back: 4 returns to 3, and the
            // next unnamed part still becomes "4", leaving no gap.
            --counter;
            return written;
        }
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, assembly ? "Assem%d" : "%d", static_cast<int>(counter));
    // The generated name is stored on the body and the representation as well, so they carry the
    // same name as the product.
    if (element) element->setNameStr(buffer);
    if (rep) rep->setNameStr(buffer);
    return Zr_String(buffer);
}

// Names a product that exists already, and makes no records. Without a product the number is
// handed back; a non-empty label is used as it stands and leaves the counter raised.
void St_DocumentTag::nameProductOfRep(St_BrepShapeRep* rep, int32_t& counter, bool assembly) {
    if (!rep) return;
    St_Product* product = rep->getProduct();
    if (!product) {
        --counter;
        return;
    }
    const char* label = rep->getLabel();
    // A null label and an empty one are treated alike: both lead to a generated name.
    Zr_String name = label ? Zr_String(label) : Zr_String();
    if (name.isEmpty()) name = makeWriteName(nullptr, rep, counter, assembly);
    nameProduct(product, name);
}

void St_DocumentTag::nameProduct(St_Product* product, const Zr_String& name) {
    if (!product) return;
    Zr_String description("PART-");
    description.append(name.c_str());
    description.append("-DESC");
    product->setId(name.c_str());
    product->setName(name.c_str());
    product->setDescription(description.c_str());
}
