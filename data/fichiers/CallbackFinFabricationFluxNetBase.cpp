/*
 * Keeps hold of the interlocutor given at construction, which must not be null, and has it empty
 * its queue when called back.
 */
#include "data/fichiers/CallbackFinFabricationFluxNetBase.h"

#include <utility>

namespace ql {

TCallbackFinFabricationFluxNetBase::TCallbackFinFabricationFluxNetBase(IPtr<IInterlocuteur> AInterlocuteur)
    : TImplemente(true), FInterlocuteur(std::move(AInterlocuteur)) {}

void TCallbackFinFabricationFluxNetBase::SurFinTraitementServeur() { FInterlocuteur->ViderNotificationsCSEnAttente(); }

}  // namespace ql
