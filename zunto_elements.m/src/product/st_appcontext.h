// Application contexts and protocol definitions: APPLICATION_CONTEXT,
// APPLICATION_PROTOCOL_DEFINITION, APPLICATION_CONTEXT_ELEMENT, and the
// design and mechanical contexts that products and product definitions
// point to.
//
// The design and mechanical contexts have an AP203 and an AP214 name. A
// written one answers the name St_WritesAP214Form chooses at the time of
// asking; a read one answers the form of the name it was read under, so that
// a read file is written back in its own schema's names. Only these two are
// read by creators (DESIGN_CONTEXT and both mechanical names); a read
// application context or protocol definition stays generic.
#pragma once

#include "st_creator.h"
#include "st_sublist.h"

#include "TARVDynamicArray.h"

#include "Zr_String.h"

#include <cstdint>

// The form of what is written: AP214 when the AP214 file property, the
// colour-transfer write option or the layer-transfer option exists and is
// true (a missing option counts as false); else AP203. It decides the
// application context text, the schema name, the management block and the
// names of the classes with two names alike, so that a written file never
// mixes the two forms. Asked afresh at every call.
bool St_WritesAP214Form();

// Which names a context answers.
enum class St_ContextNameForm : int8_t {
    ByOptions,  // written: St_WritesAP214Form at every call
    ReadAP203,
    ReadAP214,
};

// The texts of the written contexts of one part, by form.
struct St_AppContextTexts {
    static const char* application(bool ap214);
    static const char* schemaName(bool ap214);
    static constexpr const char* kStatus = "INTERNATIONAL STANDARD";
    static constexpr const char* kLifeCycleStage = "design";
    static constexpr const char* kDiscipline = "mechanical";
};

// APPLICATION_CONTEXT('application').
class St_AppContext : public St_SupElement, St_NonCopyable {
    ST_ENTITY(St_AppContext, "APPLICATION_CONTEXT", "APPCNT")
    St_AppContext() = default;
    explicit St_AppContext(Zr_String application);

    const Zr_String& getApplication() const { return application_; }

private:
    Zr_String application_ = Zr_String("");
};

// APPLICATION_PROTOCOL_DEFINITION('status', 'schema', year, #application).
class St_AppProtocolDef : public St_SupElement, St_NonCopyable {
    ST_ENTITY(St_AppProtocolDef, "APPLICATION_PROTOCOL_DEFINITION", "APPRDF")
    St_AppProtocolDef() = default;
    St_AppProtocolDef(Zr_String status, Zr_String schemaName, int32_t year, St_DataElement* application);

    const Zr_String& getStatus() const { return status_; }
    const Zr_String& getSchemaName() const { return schemaName_; }
    int32_t getYear() const { return year_; }
    St_DataElement* getApplication() const { return application_; }

private:
    Zr_String status_ = Zr_String("");
    Zr_String schemaName_ = Zr_String("");
    int32_t year_ = 0;
    St_DataElement* application_ = nullptr;
};

// APPLICATION_CONTEXT_ELEMENT('name', #frame_of_reference); the base of
// PRODUCT_DEFINITION_CONTEXT.
class St_AppContextElement : public St_SupElement, St_NonCopyable {
    ST_ENTITY(St_AppContextElement, "APPLICATION_CONTEXT_ELEMENT", "APCNEL")

    const Zr_String& getName() const { return name_; }
    // The application context, as read (any element the file names).
    St_DataElement* getFrameOfReference() const { return frame_; }

protected:
    Zr_String name_ = Zr_String("");
    St_DataElement* frame_ = nullptr;
};

// DESIGN_CONTEXT('name', #frame_of_reference, 'life_cycle_stage'), written
// as PRODUCT_DEFINITION_CONTEXT in the AP214 form.
class St_DesignContext : public St_SupElement, St_NonCopyable {
    ST_ENTITY_OWN_NAMES(St_DesignContext, "DESIGN_CONTEXT", "DSGCNT")

    // Read: DESIGN_CONTEXT is the only name it is read under.
    St_DesignContext() = default;
    // The name stays empty; names by the options.
    St_DesignContext(St_DataElement* application, Zr_String lifeCycleStage);

    const Zr_String& getName() const { return name_; }
    St_DataElement* getFrameOfReference() const { return frame_; }
    const Zr_String& getLifeCycleStage() const { return stage_; }
    St_ContextNameForm nameForm() const { return form_; }

private:
    Zr_String name_ = Zr_String("");
    St_DataElement* frame_ = nullptr;
    Zr_String stage_ = Zr_String("");
    St_ContextNameForm form_ = St_ContextNameForm::ReadAP203;
};

// MECHANICAL_CONTEXT('name', #frame_of_reference, 'discipline_type'),
// written as PRODUCT_CONTEXT in the AP214 form.
class St_MechanicalContext : public St_SupElement, St_NonCopyable {
    ST_ENTITY_FORMS(St_MechanicalContext, "MECHANICAL_CONTEXT", "MCHCNT", "PRODUCT_CONTEXT", "PRDCNT")

    // Read: in the AP203 form until St_ContextFormObserver says it was read
    // as PRODUCT_CONTEXT.
    St_MechanicalContext() = default;
    // The name stays empty; names by the options.
    St_MechanicalContext(St_DataElement* application, Zr_String disciplineType);

    const Zr_String& getName() const { return name_; }
    St_DataElement* getFrameOfReference() const { return frame_; }
    const Zr_String& getDisciplineType() const { return discipline_; }
    St_ContextNameForm nameForm() const { return form_; }
    void setNameForm(St_ContextNameForm form) { form_ = form; }
    // The pair of names the context answers: 1 for the AP214 one.
    int formIndex() const;

private:
    Zr_String name_ = Zr_String("");
    St_DataElement* frame_ = nullptr;
    Zr_String discipline_ = Zr_String("");
    St_ContextNameForm form_ = St_ContextNameForm::ReadAP203;
};

// Attached to PRODUCT_CONTEXT and PRDCNT: a mechanical context made under
// these names keeps the AP214 form.
class St_ContextFormObserver : public St_CreationObserver {
public:
    explicit St_ContextFormObserver(const char* name) : St_CreationObserver(name) {}
    St_ContextFormObserver(int count, const char* const* names) : St_CreationObserver(count, names) {}
    void notify(St_Reader* reader, bool compound, St_DataElement* element) override;
};

using St_DesignContextCreator = St_Creator<St_DesignContext>;
using St_MechanicalContextCreator = St_Creator<St_MechanicalContext>;
