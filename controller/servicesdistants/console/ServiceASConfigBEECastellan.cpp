/*
 * Lets the administration console read and set where the sent-mail base and its archives live, and
 * rebuild the base from an archive. Location calls go straight to the settings or to the base's
 * manager, and anything that changes state first passes VerifierDroitConfiguration. A rebuild has
 * one more gate: ArchiveAutorisee turns the received path into a canonical one and accepts it only
 * below a folder the settings name. Every public operation also begins with the sequence check on
 * FSequence.
 */
#include "controller/servicesdistants/console/ServiceASConfigBEECastellan.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceASConfigBEECastellan)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceASConfigBEECastellan)

namespace {

// What a refusal quotes of a path received: its start only.
constexpr size_t kLongueurCitee = 260;

// AFichier (canonical) lies below ARacine (a folder, resolved here).
bool EstSousDossier(const std::filesystem::path& AFichier, const String& ARacine) {
  // A location that is not configured authorises no file, and neither does a folder that cannot be
  // resolved just below.
  if (ARacine.empty()) return false;
  std::error_code erreur;
  const std::filesystem::path racine = std::filesystem::canonical(StringVersUtf8(ARacine), erreur);
  if (erreur) return false;
  const std::filesystem::path relatif = AFichier.lexically_relative(racine);
  // With the root /data/bee, /data/bee/2023/a.zip gives 2023/a.zip and passes; /data/bee2/a.zip
  // gives ../bee2/a.zip and is refused, which a plain prefix comparison would accept. The root
  // itself gives "." and two paths without a common root give an empty path, both refused.
  return !relatif.empty() && *relatif.begin() != ".." && *relatif.begin() != ".";
}

}  // namespace

TServiceASConfigBEECastellan::TServiceASConfigBEECastellan(TListeProxiesServicesInvocables* AListeProxies,
                                                           IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                                           IPtr<IConfigurationGestionBaseBBEE> AConfiguration,
                                                           IPtr<IGestionBaseBBEE> AGestionBase)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FConfiguration(std::move(AConfiguration)),
      FGestionBase(std::move(AGestionBase)) {}

void TServiceASConfigBEECastellan::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Partagee<IServiceASConfigBEECastellan>(), kTypesClientsAdministration, false));
}

void TServiceASConfigBEECastellan::VerifierDroitConfiguration() const {
  VerifierCapaciteAdministration(TypeCapaciteAdministrationServeur::ConfigurerBaseCourriers);
}

void TServiceASConfigBEECastellan::SetEmplacementArchivesBEE(const String& AEmplacement) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierDroitConfiguration();
  FConfiguration->SetCheminSauvegarde(AEmplacement);
}

String TServiceASConfigBEECastellan::GetEmplacementArchivesBEE() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FConfiguration->GetCheminSauvegardes();
}

void TServiceASConfigBEECastellan::SetEmplacementMonofichierPrecedent(const String& AEmplacement) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierDroitConfiguration();
  FGestionBase->SetCheminMonofichierPrecedent(AEmplacement);
}

String TServiceASConfigBEECastellan::GetEmplacementMonofichierPrecedent() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FGestionBase->GetCheminMonofichierPrecedent();
}

bool TServiceASConfigBEECastellan::LaBEEEstVide() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FGestionBase->EstVide();
}

void TServiceASConfigBEECastellan::InitialiserBEE(const String& AChemin) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierDroitConfiguration();
  // The path is checked while the argument is evaluated, so a refusal raises before the manager is
  // called and the current base stays as it is.
  FGestionBase->RestaurerComptesExpediteurs(ArchiveAutorisee(AChemin));
}

String TServiceASConfigBEECastellan::ArchiveAutorisee(const String& AChemin) {
  // Builds the exception and leaves the throw to the caller. A missing file, a folder and a file
  // outside the roots all get the same message, so the answer does not tell the console which case
  // it met.
  const auto refuser = [&] {
    return Exception(
        Format(ServiceASConfigBEECastellan_RS_CheminNonAutorise_S, AChemin.substr(0, std::min(AChemin.size(), kLongueurCitee))));
  };
  // A null character is refused because system calls end a path there, and the file opened could
  // differ from the one named.
  if (AChemin.empty() || AChemin.find(u'\0') != String::npos) throw refuser();
  std::error_code erreur;
  // Resolves symbolic links and ".." first, so that the comparison with the roots bears on the
  // real file.
  const std::filesystem::path fichier = std::filesystem::canonical(StringVersUtf8(AChemin), erreur);
  if (erreur || !std::filesystem::is_regular_file(fichier, erreur) || erreur) throw refuser();
  // The roots are read from the settings at each call, so a changed archive folder counts at once.
  // The canonical path is returned, not the received text.
  for (const String& racine : {FConfiguration->GetCheminBase(), FConfiguration->GetCheminSauvegardes(),
                               FConfiguration->GetCheminSauvegardesPrecedent()})
    if (EstSousDossier(fichier, racine)) return Utf8VersString(fichier.string());
  throw refuser();
}

}  // namespace ql
