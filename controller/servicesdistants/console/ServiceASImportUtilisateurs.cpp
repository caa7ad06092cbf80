/*
 * Lets an administration console replace or merge the user base from a file on the controller's
 * side. Both entry points go through VerifierAppel first and give the manager in FGestionBase only
 * the path it returns, never the name the console sent. A failure at any step is raised as an
 * exception, so what follows it does not run. A replacement is followed by a pass that tidies the
 * telephones of the base then in place; a merge has no such pass.
 */
#include "controller/servicesdistants/console/ServiceASImportUtilisateurs.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/systemefichiers/CallbackWorkerServiceSystemeFichiersADistance.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"
#include "framework/systeme/QLFile.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

// The setting is clamped in MiB, then turned into bytes once, so later calls compare plain byte
// counts. A setting of 0 gives 1 MiB, which is 1048576 bytes; a setting of 1000 gives 256 MiB,
// which is 268435456 bytes.
TServiceASImportUtilisateurs::TServiceASImportUtilisateurs(TListeProxiesServicesInvocables* AListeProxies,
                                                           IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                                           IPtr<IAdministrationGestionPublication> APublication,
                                                           IPtr<IGestionNetBaseUtilisateurs> AGestionBase)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FPublication(std::move(APublication)),
      FGestionBase(std::move(AGestionBase)),
      FTailleMaxFichier(int64_t{std::clamp(OptionsCommunProduits().TailleMaxFichierImportUtilisateursMo,
                                           kTailleMaxFichierMoMin, kTailleMaxFichierMoMax)} *
                        1024 * 1024) {}

void TServiceASImportUtilisateurs::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Partagee<IServiceASImportUtilisateurs>(), kTypesClientsAdministration, false));
}

// Without a publication object the base counts as out of service and the call goes on to the file
// checks.
String TServiceASImportUtilisateurs::VerifierAppel(const String& ANomFichier) const {
  if (FPublication && FPublication->EstEnService())
    throw EExceptionSerialisable(
        ChargerChaineRessource(ServiceASImportUtilisateurs_RS_ImportImpossibleControleurActif));
  // The name as the console gave it, resolved: a link is judged by what it
  // names, and the manager reads that very path.
  String normalise;
  // Stays empty when the name cannot be normalised, so a refused name and a path that does not
  // resolve end in the same error below.
  std::optional<std::string> reel;
  if (NormaliserCheminDistant(ANomFichier, normalise))
    reel = platform::CheminReelPrefixeExistant(StringVersUtf8(normalise));
  // The test for emptiness must come first, since the path is dereferenced right after it. The
  // message quotes the name as the console typed it, not the resolved path.
  if (!reel || !platform::EstFichierOrdinaire(*reel))
    throw EExceptionSerialisable(Format(ServiceASImportUtilisateurs_RS_FichierIncorrect_S, ANomFichier));
  const String chemin = Utf8VersString(*reel);
  // The size is that of the resolved file, and a file of exactly the limit passes. The message
  // shows only the last part of the name given.
  if (TFile::GetSize(chemin) > FTailleMaxFichier)
    throw EExceptionSerialisable(
        Format(GestionBaseUtilisateurs_RS_FichierTropGrand, TPath::NomDe(ANomFichier), FTailleMaxFichier));
  return chemin;
}

void TServiceASImportUtilisateurs::ImporterUtilisateurs(const String& ANomFichier) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const String chemin = VerifierAppel(ANomFichier);
  // Answers true or raises the reason.
  static_cast<void>(FGestionBase->RemplacerFichier(chemin));
  // Reached only when the replacement did not raise, so a base that was not replaced is left
  // untouched.
  EffacerIndicatifsSansNumero();
}

// The base is asked from the manager here, after the replacement, so that the pass works on the
// one it holds now; with no base there is nothing to do.
void TServiceASImportUtilisateurs::EffacerIndicatifsSansNumero() {
  TBaseXiUTI* const base = FGestionBase->GetBase();
  if (base == nullptr) return;
  const IPtr<IServiceUtilisateur> service = GetServiceUtilisateur(*base);
  const TXiUtilisateur& utilisateurs = *base->GetTable<TXiUtilisateur>();
  IFournisseurChiffreurs& chiffreurs = utilisateurs.GetFournisseurChiffreurs();
  for (const uint32_t numero : utilisateurs.GetNumerosArticles()) {
    TypeUtilisateur utilisateur;
    // A record that cannot be read is skipped and the others are still handled.
    if (!utilisateurs.LireArticle(numero, utilisateur)) continue;
    // The number is obtained through the table's cipher provider, and only its emptiness counts.
    // Mobile and fixed telephones are judged apart: a user with a mobile number but no fixed one
    // loses only the fixed dialling code.
    if (utilisateur.TelephonePortable.GetNumero(chiffreurs).empty())
      service->ModifierIndicatifTelephonePortable(numero, String());
    if (utilisateur.TelephoneFixe.GetNumero(chiffreurs).empty())
      service->ModifierIndicatifTelephoneFixe(numero, String());
  }
}

void TServiceASImportUtilisateurs::FusionnerUtilisateurs(const String& ANomFichier, bool AAvecPolitiquesSecurite) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const String chemin = VerifierAppel(ANomFichier);
  // Here failure may come back as false and must be turned into an exception, or the console would
  // take the merge as done.
  if (!FGestionBase->ImporterFichier(chemin, AAvecPolitiquesSecurite))
    throw EExceptionSerialisable(ChargerChaineRessource(ServiceASImportUtilisateurs_RS_EchecFusion));
}

}  // namespace ql
