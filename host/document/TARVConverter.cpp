#include "TARVConverter.h"

#include "TARVDocument.h"

TARVConverter::TARVConverter(TARVDocument* input, TARVDocument* output) : input_(input), output_(output) {
    if (input) input->SetTranslationContext(this);
    if (output && output != input) output->SetTranslationContext(this);
}

TARVConverter::~TARVConverter() {
    for (TARVDocument* d : {input_.get(), output_.get()})
        if (d && d->GetTranslationContext() == this) d->SetTranslationContext(nullptr);
}

TARVDocumentFactory* TARVDefinitionContext::GetDocumentFactory() const {
    return parent_ ? parent_->GetDocumentFactory() : nullptr;
}
