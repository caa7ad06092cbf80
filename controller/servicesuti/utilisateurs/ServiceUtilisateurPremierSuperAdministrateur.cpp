#include <array>
#include <utility>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/servicesuti/utilisateurs/ServiceUtilisateur.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "security/droits/DroitsAdministrationServeur.h"

namespace ql {

namespace {

// The functions of the first super administrator: FU_UtilisateurBase,
// FU_AdministrateurReseau, FU_AdminBasePotentiel and FU_SuperAdministrateur
// (the byte 71).
const TypeFonctionsUtilisateur kFonctionsPremierSuperAdministrateur{FU_UtilisateurBase, FU_AdministrateurReseau,
                                                                    FU_AdminBasePotentiel, FU_SuperAdministrateur};

// Bit 0 of the user base's second options byte: a single administrators'
// group, which every super administrator joins.
constexpr uint8_t kOptionBaseUTIGroupeAdministrationUnique = 0x01;

// The rights the creation lends the calling session for its own steps:
// administering users and managing servers (every assignment allowed). Any
// temporary right of the same interface the session already held is set
// aside and put back afterwards; the lent ones are removed whether the
// steps succeeded or not.
class TDroitsPretesPremierSuperAdministrateur {
 public:
  explicit TDroitsPretesPremierSuperAdministrateur(IPtr<ISessionUtilisateur> ASession) : FSession(std::move(ASession)) {
    try {
      Preter(0, IDroitAdministrationUtilisateurs::IID, Creer<TDroitAdministrationUtilisateurs>());
      Preter(1, IDroitGestionServeur::IID, Creer<TDroitGestionServeurApplication>());
    } catch (...) {
      Rendre();
      throw;
    }
  }
  ~TDroitsPretesPremierSuperAdministrateur() { Rendre(); }
  TDroitsPretesPremierSuperAdministrateur(const TDroitsPretesPremierSuperAdministrateur&) = delete;
  TDroitsPretesPremierSuperAdministrateur& operator=(const TDroitsPretesPremierSuperAdministrateur&) = delete;

 private:
  struct TDroitPrete {
    TGUID Guid;
    bool Prete = false;
    IPtr<IInterface> Precedent;
  };

  void Preter(size_t AIndex, const TGUID& AGuid, const IPtr<IInterface>& ADroit) {
    TDroitPrete& droit = FDroits[AIndex];
    droit.Guid = AGuid;
    if (FSession->GetExtensionsVolatiles().Connait(AGuid)) {
      static_cast<void>(FSession->GetExtensionsVolatiles().TryGetNonType(AGuid, droit.Precedent));
      FSession->SupprimerExtensionVolatile(AGuid);
    }
    droit.Prete = true;
    FSession->AjouterExtensionVolatile(AGuid, ADroit);
  }

  void Rendre() noexcept {
    for (auto it = FDroits.rbegin(); it != FDroits.rend(); ++it) {
      if (!it->Prete) continue;
      it->Prete = false;
      try {
        FSession->SupprimerExtensionVolatile(it->Guid);
        if (it->Precedent) FSession->AjouterExtensionVolatile(it->Guid, it->Precedent);
      } catch (const Exception&) {
        // An invalidated session keeps no right to take back.
      }
      it->Precedent = nullptr;
    }
  }

  IPtr<ISessionUtilisateur> FSession;
  std::array<TDroitPrete, 2> FDroits{};
};

}  // namespace

void TServiceUtilisateur::CreerPremierSuperAdministrateur(const String& ANom, const String& APrenom,
                                                          const TypeLoginOffusque& ALogin,
                                                          const TypeMotDePasseOffusque& AMotDePasse) {
  Operation<&IServiceUtilisateur::CreerPremierSuperAdministrateur>({.Transaction = true}, [&] {
    TXiUtilisateur& utilisateurs = Utilisateurs();
    if (utilisateurs.CompterSuperAdministrateursValides(0) > 0) throw Exception(u"Contexte inattendu");
    VerifierLoginDisponible(ALogin, 0);
    if (utilisateurs.ChercherNumeroParNomPrenom(ANom, APrenom) != 0)
      throw Exception(Format(ServiceUtilisateur_RS_UtilisateurNomPrenomExistant_SS, ANom, APrenom));

    const TDroitsPretesPremierSuperAdministrateur droits(GetSessionCourante());
    const uint32_t numero = CreerUtilisateur(u"", ANom, APrenom, ALogin, kFonctionsPremierSuperAdministrateur);
    AppliquerMotDePasse(numero, AMotDePasse, true);
    TBaseXiUTI& base = *GetBaseUTI();
    if ((base.GetOptions2() & kOptionBaseUTIGroupeAdministrationUnique) != 0) {
      uint32_t affectation = 0;
      GetServiceAffectationUtilisateur(base)->AffecterUtilisateurAuGroupe(
          base.GetTable<TXiServeurDonnees>()->GetCompteurInterne(), numero,
          base.GetTable<TXiGroupeUtilisateurs>()->GetNumeroGroupeAdministrateurs(), affectation);
    }
  });
}

}  // namespace ql
