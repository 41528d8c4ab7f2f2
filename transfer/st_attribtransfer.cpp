#include "st_attribtransfer.h"

#include "TARVOptions.h"

QELMResult St_AttribTransfer::transferBodyAttribs(const TARVIdentifier&, St_DataElement*, TARVAttributeExporter*,
                                                  bool) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult St_AttribTransfer::transferEntityAttribs(const TARVIdentifier&, St_DataElement*, TARVAttributeExporter*,
                                                    bool) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult St_AttribTransfer::transferBodyLayer(const TARVIdentifier&, St_DataElement*, TARVAttributeExporter*) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult St_AttribTransfer::transferEntityLayer(const TARVIdentifier&, St_DataElement*, TARVAttributeExporter*) {
    return QELMResult(QELMResult::NotDone);
}

bool St_AttribTransfer::translateAttributes() {
    return TARVOptionUtils::GetBoolValue(
        TARVInternalOptionManager::GetOption(TARVString(TARVOptionName::Zunto_TranslateAttributes)), false);
}

bool St_AttribTransfer::layersSeparately() {
    return TARVOptionUtils::GetBoolValue(
        TARVInternalOptionManager::GetOption(TARVString(TARVOptionName::Zunto_Read_TransferLayerAttribs)), false);
}

void St_AttribTransfer::apply(const TARVIdentifier& source, St_DataElement* element,
                              TARVAttributeExporter* attributes, bool body) {
    if (!attributes || !element) return;
    const bool layers = layersSeparately();
    if (translateAttributes()) {
        if (body) transferBodyAttribs(source, element, attributes, layers);
        else transferEntityAttribs(source, element, attributes, layers);
    }
    if (layers) {
        if (body) transferBodyLayer(source, element, attributes);
        else transferEntityLayer(source, element, attributes);
    }
}
