/*
 * Answers two monitoring requests, one with an XML text returned to the caller, the other with a
 * trace file written under the data folder. Both read the same optional monitoring object, and the
 * components must have been set by AffecterClassVar before a call arrives. The file request goes
 * through CheminFichierProxies first, so nothing reaches the disk under a name it refuses.
 */
#include "controller/soap/SWSurveillanceCastellan.h"

#include <algorithm>
#include <vector>

#include "controller/soap/utilisateurs/CheminImportProfils.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Flux.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/systeme/QLPath.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ISWSurveillanceCastellan)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWSurveillanceCastellan)

void TSWSurveillanceCastellan::AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
  // The initialisers follow the field order of TComposantsSWSurveillanceCastellan, so reordering
  // that struct means reordering this list.
  DefinirClassVar(AComposants, {ComposantOptionnel<IInfosSurveillanceServeur>(AExtensions),
                   ComposantRequis<IDossierSpecial>(AExtensions)});
}

String TSWSurveillanceCastellan::CheminFichierProxies(StringView ADossierDonnees, StringView ANom) {
  const bool nu = !ANom.empty() && ANom.size() <= kLongueurMaxNomFichierProxies && ANom != u"." && ANom != u".." &&
                  std::none_of(ANom.begin(), ANom.end(),
                               [](char16_t C) { return C == u'/' || C == u'\\' || C == u'\0'; });
  // The refused name is quoted up to the length limit: of a 300-character name, the message shows
  // the first 255.
  if (!nu)
    throw Exception(Format(CheminImportProfils_RS_CheminNonAutorise_S,
                           String(ANom.substr(0, std::min(ANom.size(), kLongueurMaxNomFichierProxies)))));
  return TPath::Combine(
      {String(ADossierDonnees), kDossierJournauxSurveillance, kDossierProxiesSurveillance, String(ANom)});
}

String TSWSurveillanceCastellan::GetInformations() {
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(kElementRacineSurveillance);
  if (const IPtr<IInfosSurveillanceServeur>& infos = Composants().InfosSurveillanceServeur) {
    const TNoeudDOM racine = document->ElementRacine();
    try {
      // Only an Exception becomes part of the document; another kind of C++ exception leaves the
      // method.
      infos->RemplirInformations(racine);
    } catch (const Exception& e) {
      TXMLUtils::AjouterNoeudTexte(racine, kElementExceptionSurveillance, e.Message());
    }
  }
  return TXMLUtils::DocumentEnChaine(document, false);
}

String TSWSurveillanceCastellan::GetInfosToutProxies(const String& ANomFichierCompletLocal) {
  // The name is checked before the monitoring object, so a bad name gets the path error even when
  // monitoring is absent.
  const String chemin =
      CheminFichierProxies(Composants().DossierSpecial->GetDossierDonnees(), ANomFichierCompletLocal);
  if (!Composants().InfosSurveillanceServeur)
    throw Exception(ChargerChaineRessource(SWSurveillanceCastellan_RS_SurveillanceAbsente));
  // The trace is composed in memory before the disk is touched, so a failure here leaves an
  // earlier file as it was.
  const std::vector<TypeTraceProxies> traces = Composants().InfosSurveillanceServeur->GetTracesProxies();
  TMemoryStream flux;
  EcrireTraceProxies(traces, flux);
  AppelerPlateforme([&] {
    platform::CreerDossierEtParents(StringVersUtf8(TPath::DossierDe(chemin)));
    platform::RemplacerFichier(StringVersUtf8(chemin), flux.Memory(), flux.GetSize());
  });
  return {};
}

}  // namespace ql
