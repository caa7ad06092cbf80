/*
 * Gathers what the tracer is given: the interface pointers and the folder are moved into members
 * and the option is copied. The constructor's own code calls none of them, so it starts no tracing
 * by itself.
 */
#include "controller/TraceurEvenementsTcp.h"

namespace ql {

TTraceurEvenementsTcp::TTraceurEvenementsTcp(IPtr<IServeur> AServeur, IPtr<IInterlocuteur> AInterlocuteur,
                                             IPtr<IGestionSessionsUtilisateurs> ASessions,
                                             IPtr<IInformationApplication> AInformation, String ADossier,
                                             IPtr<IPersistanceParametresApplicatif> APersistance, int32_t AOption)
    : TImplemente(true),
      FServeur(std::move(AServeur)),
      FInterlocuteur(std::move(AInterlocuteur)),
      FSessions(std::move(ASessions)),
      FInformation(std::move(AInformation)),
      FDossier(std::move(ADossier)),
      FPersistance(std::move(APersistance)),
      FOption(AOption) {}

}  // namespace ql
