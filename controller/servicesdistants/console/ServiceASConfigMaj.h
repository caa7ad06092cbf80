// The controller's service through which the console reads and changes the
// update settings and drives the update service of the controller's
// machine: each operation is one call to the controller's low-level update
// client, whose checks and errors apply ("La connexion avec le service de
// mise à jour n'est pas établie." while the link is not ready).
//
//   CreerService<TServiceASConfigMaj>(liste, fournisseurSession, clientSvcMaj);
//
// Offered to the administration clients (kTypesClientsAdministration), a
// logged-in session each call. The operations that change something or
// probe the machine (SetParam, SetMeilleureVersion, TelechargerVersion,
// InstallerVersion, DroitDEcrireDans, Demarrer, AttendreConnexionServiceMaj,
// ArretPossiblePourDemandeMaj) first ask the right to administer the server
// ("Droits insuffisants" otherwise, nothing forwarded). Without an update
// client, the reading operations answer empty values and the others do
// nothing. Main thread only.
#pragma once

#include "controller/servicesdistants/console/I_ServiceASConfigMaj.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TServiceASConfigMaj : public TImplemente<TServiceInvocableAvecSession, IServiceASConfigMaj> {
  QL_CLASSE(TServiceASConfigMaj, TServiceInvocableAvecSession)

 public:
  // The low-level client is AClient's GetClientBasNiveau, taken here.
  TServiceASConfigMaj(TListeProxiesServicesInvocables* AListeProxies,
                      IPtr<IAccesseurLectureSessionCourante> AFournisseurSession, const IPtr<IClientSvcMaj>& AClient);

  void GetInformations(TypeParamClientSvcMaj& AParam, bool& AConnecte, TypeVersion& AMeilleureVersion) override;
  void SetParam(const TypeParamClientSvcMaj& AParam) override;
  void SetMeilleureVersion(const TypeVersion& AVersion) override;
  void ChercherDerniereVersionEx(bool AForcerInterrogation, TypeVersion& AVersion) override;
  bool VersionDisponible(const TypeVersion& AVersion) override;
  void TelechargerVersion(const TypeVersion& AVersion) override;
  int32_t NombreAutresClientsDeMemeExecutable() override;
  void InstallerVersion(const TypeVersion& AVersion) override;
  bool ServiceTelechargementAccessible() override;
  bool DroitDEcrireDans(const String& ACheminUnc) override;
  String GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) override;
  bool ArretPossiblePourDemandeMaj(String& ARaisonRefus) override;
  void Demarrer() override;
  void AttendreConnexionServiceMaj() override;
  // The low-level client does not expose the scheduled update yet: answers
  // false, the outputs at their defaults.
  bool MajProgrammee(TypeProduitQuorlane& AProduit, TypeGenreApplicationQuorlane& AGenreApp, TypeVersion& AVersion,
                     int32_t& ANbSecondesAvantMaj, TypeNatureDelaiAvantMaj& ANatureDelai) override;

 protected:
  void DeclarerProxies() override;

 private:
  // The right to administer the server, "Droits insuffisants" otherwise.
  void VerifierAdministration() const;

  IPtr<IClientBasNiveauSvcMaj> FClient;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
