// The controller's manager of authentication delegations. For now it holds
// its settings file, its journal and the identifier sources it tells of
// each configuration created, and delegates nothing: it has no live
// delegation to hand out (GetDelegation answers nil); its closing and its
// setters are recorded ("Fermer(0)", "SetCertificat(<SHA-1 thumbprint in
// hexadecimal, or nil>)", "SetUrlPubliqueModele(daSAML, <address>)"). It
// keeps the certificate and the templates, and journals a template's change.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/delegation/I_GestionSourcesIdentifiantsDelegation.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "controller/journaux/JournalAppels.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_Journal.h"

namespace ql {

QL_RESOURCESTRING(GestionDelegationDAuthentificationMaitre_RS_SetUrlPubliqueModele_SS, u"SetUrlPubliqueModele %s : %s")

class TGestionDelegationDAuthentificationMaitre
    : public TImplemente<TObjetInterfacable, IGestionDelegationDAuthentification> {
  QL_CLASSE(TGestionDelegationDAuthentificationMaitre, TObjetInterfacable)

 public:
  TGestionDelegationDAuthentificationMaitre(IPtr<IPersistanceParametresApplicatif> APersistance,
                                            IPtr<ICustomJournal> AJournalDelegation,
                                            IPtr<IGestionSourcesIdentifiantsDelegation> ASources);
  IPtr<IGestionSourcesIdentifiantsDelegation> GetSources() const { return FSources; }
  void Fermer(bool ASauver) override { FAppels.Noter(ASauver ? "Fermer(1)" : "Fermer(0)"); }
  void SetCertificat(IPtr<ICertificat> ACertificat) override;
  std::vector<uint8_t> GetEmpreinteCertificat() override;
  String GetUrlPubliqueModele(TypeDelegationAuthentification AProtocole) override;
  void SetUrlPubliqueModele(TypeDelegationAuthentification AProtocole, StringView AUrl) override;
  IPtr<IDelegationAuthentification> GetDelegation(TypeDelegationClient, TypeDelegationAuthentification) override {
    return nullptr;
  }
  // No parameter set yet: nothing to make, nothing recorded.
  void InstancierDelegationsActives(TypeDelegationClient) override {}
  void RetirerDelegations(TypeDelegationClient) override {}
  const std::vector<std::string>& Appels() const { return FAppels.Appels(); }
  TJournalAppels& JournalAppels() { return FAppels; }

 private:
  IPtr<IPersistanceParametresApplicatif> FPersistance;
  IPtr<ICustomJournal> FJournalDelegation;
  IPtr<IGestionSourcesIdentifiantsDelegation> FSources;
  IPtr<ICertificat> FCertificat;
  std::map<TypeDelegationAuthentification, String> FUrlsPubliquesModeles;
  TJournalAppels FAppels{"Delegation"};
};

}  // namespace ql
