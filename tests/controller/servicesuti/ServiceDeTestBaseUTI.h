// Test helper: a user-base service built on the services' frame, as every
// service of the user base is, and its Async twin. It changes the civility
// of users: one user, or an array of them under a TypeOptionOperationTableau;
// the numbers travel as Idents of the users table. Each operation checks
// IDroitAdministrationUtilisateurs first (declared beside the interface),
// then works in a transaction:
// reads the user, checks the civility, writes it (journalled and broadcast
// as a modification command) and signals the users' synchronisation need.
// ModifierCiviliteSansSession is the same operation declared to travel
// without the caller's session. The twin checks the same right, then calls
// the synchronous service of the same base.
//
// A program using it adds, in one of its sources,
//   QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceDeTestBaseUTI)
//   QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceDeTestBaseUTIAsync)
// inside namespace ql::tests.
#pragma once

#include <cstdint>
#include <span>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "data/resultats/I_ResultatOperationTableau.h"
#include "data/resultats/OperationTableau.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/base/Exception.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql::tests {

QL_RESOURCESTRING(ServiceDeTestBaseUTI_RS_CiviliteTropLongue, u"La civilité ne peut pas dépasser %d caractères.")

inline constexpr int32_t kLongueurMaxCiviliteDeTest = 20;

struct IServiceDeTestBaseUTI : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4E8C1A27-B5D3-4F60-9A12-7C3D0E5B8F41}");

  virtual void ModifierCivilite(uint32_t ANumeroUtilisateur, const String& ACivilite) = 0;
  [[nodiscard]] virtual IPtr<IResultat> ModifierTableauCivilite(std::span<const uint32_t> ATableauUtilisateurs,
                                                                const String& ACivilite,
                                                                TypeOptionOperationTableau AOption) = 0;
  virtual void ModifierCiviliteSansSession(uint32_t ANumeroUtilisateur, const String& ACivilite) = 0;
};
QL_SERVICE_INVOCABLE(IServiceDeTestBaseUTI, (ModifierCivilite, "ANumeroUtilisateur, ACivilite"),
                     (ModifierTableauCivilite, "ATableauUtilisateurs, ACivilite, AOption"),
                     (ModifierCiviliteSansSession, "ANumeroUtilisateur, ACivilite"))
QL_DROITS_SERVICE_INVOCABLE(IServiceDeTestBaseUTI,
                            (ModifierCivilite, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierTableauCivilite, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierCiviliteSansSession, DroitDeSession<IDroitAdministrationUtilisateurs>()))

struct IServiceDeTestBaseUTIAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9B27F4C0-6D81-4E3A-B5F2-1A8E7C40D963}");

  virtual void ModifierCivilite(uint32_t ANumeroUtilisateur, const String& ACivilite) = 0;
};
QL_SERVICE_INVOCABLE(IServiceDeTestBaseUTIAsync, (ModifierCivilite, "ANumeroUtilisateur, ACivilite"))
QL_DROITS_SERVICE_INVOCABLE(IServiceDeTestBaseUTIAsync,
                            (ModifierCivilite, DroitDeSession<IDroitAdministrationUtilisateurs>()))

class TServiceDeTestBaseUTI : public TImplemente<TServiceBaseUtilisateurs, IServiceDeTestBaseUTI> {
 public:
  using TImplemente::TImplemente;

  void ModifierCivilite(uint32_t ANumeroUtilisateur, const String& ACivilite) override {
    Operation<&IServiceDeTestBaseUTI::ModifierCivilite>(kFormeModification,
                                                        [&] { ModifierUn(ANumeroUtilisateur, ACivilite); });
  }
  IPtr<IResultat> ModifierTableauCivilite(std::span<const uint32_t> ATableauUtilisateurs, const String& ACivilite,
                                          TypeOptionOperationTableau AOption) override {
    return Operation<&IServiceDeTestBaseUTI::ModifierTableauCivilite>(kFormeModification, [&] {
      return ExecuterOperationTableau(ATableauUtilisateurs, AOption,
                                      TypeGenreResultatTableauPartiel::Modification, Utilisateurs(),
                                      [&](uint32_t ANumero) { ModifierUn(ANumero, ACivilite); });
    });
  }
  void ModifierCiviliteSansSession(uint32_t ANumeroUtilisateur, const String& ACivilite) override {
    ModifierCivilite(ANumeroUtilisateur, ACivilite);
  }

 protected:
  void DeclarerProxies() override {
    const IPtr<TInfoServiceInvocable> description = TInfoServiceInvocableAuto::Create<IServiceDeTestBaseUTI>();
    description->MethodeParNom(u"ModifierCiviliteSansSession")->AutorisationsSpeciales = kOptionSansSession;
    DeclarerServiceUTI(description,
                       {{u"ANumeroUtilisateur", Utilisateurs()}, {u"ATableauUtilisateurs.Elements", Utilisateurs()}});
  }

 private:
  inline static const TypeFormeOperation kFormeModification{.Transaction = true, .Besoins = {GOSBP_Utilisateur}};

  TXiUtilisateur* Utilisateurs() const { return GetBaseUTI()->GetTable<TXiUtilisateur>(); }

  // Reads the user, checks the civility, writes it.
  void ModifierUn(uint32_t ANumero, const String& ACivilite) {
    TXiUtilisateur& table = *Utilisateurs();
    VerifierArticleModifiable(table, ANumero);
    TypeUtilisateur utilisateur = table.GetArticle(ANumero);
    if (ACivilite.size() > static_cast<size_t>(kLongueurMaxCiviliteDeTest))
      throw Exception(Format(ServiceDeTestBaseUTI_RS_CiviliteTropLongue, kLongueurMaxCiviliteDeTest));
    utilisateur.Civilite = ACivilite;
    table.ModifierArticle(ANumero, utilisateur);
  }
};

class TServiceDeTestBaseUTIAsync : public TImplemente<TServiceBaseUtilisateurs, IServiceDeTestBaseUTIAsync> {
 public:
  using TImplemente::TImplemente;

  void ModifierCivilite(uint32_t ANumeroUtilisateur, const String& ACivilite) override {
    Operation<&IServiceDeTestBaseUTIAsync::ModifierCivilite>({}, [&] {
      GetServiceBaseUTI<IServiceDeTestBaseUTI>(*GetBaseUTI())->ModifierCivilite(ANumeroUtilisateur, ACivilite);
    });
  }

 protected:
  void DeclarerProxies() override {
    DeclarerServiceUTI<IServiceDeTestBaseUTIAsync>(
        {{u"ANumeroUtilisateur", GetBaseUTI()->GetTable<TXiUtilisateur>()}});
  }
};

}  // namespace ql::tests
