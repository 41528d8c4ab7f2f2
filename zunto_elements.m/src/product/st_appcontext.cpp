/*
 * Decides between the AP203 and AP214 forms and supplies the texts and entity names that follow
 * from the choice. Contexts built for writing ask the options each time their name is wanted,
 * while read ones keep a stored form. For a mechanical context that form starts as AP203 and is
 * switched by the creation observer.
 */
#include "st_appcontext.h"

#include "TARVOptions.h"
#include "st_product.h"

#include <utility>

// One true option is enough: with the file property off but colour transfer on, the form is AP214.
bool St_WritesAP214Form() {
    const TARVOption* ap214 = TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Export_FileProperties_StepAP214);
    const TARVOption* colour = TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Write_ColorTransfer);
    const TARVOption* layers = TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Read_TransferLayerAttribs);
    return TARVOptionUtils::GetBoolValue(ap214) || TARVOptionUtils::GetBoolValue(colour) ||
           TARVOptionUtils::GetBoolValue(layers);
}

const char* St_AppContextTexts::application(bool ap214) {
    // The AP214 text is a single blank, not an empty string.
    return ap214 ? " " : "CONFIGURATION CONTROLLED 3D DESIGNS OF MECHANICAL PARTS AND ASSEMBLIES";
}

const char* St_AppContextTexts::schemaName(bool ap214) { return ap214 ? "automotive_design" : "config_control_design"; }

// --- application context and protocol definition ---------------------------

ST_TABLE(St_AppContext,
    ST_ROW(St_String, application_));

St_AppContext::St_AppContext(Zr_String application) : application_(std::move(application)) {}

ST_TABLE(St_AppProtocolDef,
    ST_ROW(St_String, status_),
    ST_ROW(St_String, schemaName_),
    ST_ROW(St_Integer, year_),
    ST_ROW(St_Reference, application_));

St_AppProtocolDef::St_AppProtocolDef(Zr_String status, Zr_String schemaName, int32_t year, St_DataElement* application)
    : status_(std::move(status)), schemaName_(std::move(schemaName)), year_(year), application_(application) {}

ST_TABLE(St_AppContextElement,
    ST_ROW(St_String, name_),
    ST_ROW(St_Reference, frame_));

// --- design and mechanical contexts -------------------------------------------

ST_TABLE(St_DesignContext,
    ST_ROW(St_String, name_),
    ST_ROW(St_Reference, frame_),
    ST_ROW(St_String, stage_));

namespace {

// Options count only for ByOptions, so changing them between two calls renames a written context
// but not a read one.
bool ap214Names(St_ContextNameForm form) {
    return form == St_ContextNameForm::ByOptions ? St_WritesAP214Form() : form == St_ContextNameForm::ReadAP214;
}

} // namespace

// Written in the AP214 form as a product definition context.
const char* St_DesignContext::name() const {
    return ap214Names(form_) ? St_ProductDefinitionContext::kLongName : kLongName;
}
const char* St_DesignContext::getShortName() const {
    return ap214Names(form_) ? St_ProductDefinitionContext::kShortName : kShortName;
}

// Sets ByOptions explicitly, since the member's default, ReadAP203, would pin a written context to
// the AP203 name.
St_DesignContext::St_DesignContext(St_DataElement* application, Zr_String lifeCycleStage)
    : frame_(application), stage_(std::move(lifeCycleStage)), form_(St_ContextNameForm::ByOptions) {}

ST_TABLE(St_MechanicalContext,
    ST_ROW(St_String, name_),
    ST_ROW(St_Reference, frame_),
    ST_ROW(St_String, discipline_));

// The index must follow the order of the name pairs in ST_ENTITY_FORMS: 0 is MECHANICAL_CONTEXT, 1
// is PRODUCT_CONTEXT.
int St_MechanicalContext::formIndex() const { return ap214Names(form_) ? 1 : 0; }

St_MechanicalContext::St_MechanicalContext(St_DataElement* application, Zr_String disciplineType)
    : frame_(application), discipline_(std::move(disciplineType)), form_(St_ContextNameForm::ByOptions) {}

// Without this switch a context read as PRODUCT_CONTEXT would answer MECHANICAL_CONTEXT. Elements
// of other classes pass through unchanged.
void St_ContextFormObserver::notify(St_Reader*, bool, St_DataElement* element) {
    if (auto* m = dynamic_cast<St_MechanicalContext*>(element)) m->setNameForm(St_ContextNameForm::ReadAP214);
}
