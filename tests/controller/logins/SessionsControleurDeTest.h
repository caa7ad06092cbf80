// Test helper: the controller's session manager with the who-object makers
// and session fillers registered in the composition root's order, over a
// user-base manager that publishes the base's creation (no file: the base is
// read in memory by Ouvrir); a session that records the extensions it is
// given, in order, with their classes.
#pragma once

#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/logins/InstanciateurQuiAdministratif.h"
#include "controller/logins/InstanciateurQuiApplication.h"
#include "controller/logins/RemplisseurSessionApplicative.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/invocation/ImplGestionGlobaleEvenements.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test {

// One extension a session was given: its identifier and its object's class.
struct TypeAjoutExtension {
  TGUID Guid;
  std::type_index Classe;
  friend bool operator==(const TypeAjoutExtension&, const TypeAjoutExtension&) = default;
};

template <class T>
TypeAjoutExtension Ajout(const TGUID& AGuid) {
  return {AGuid, std::type_index(typeid(T))};
}

// A session that records each AjouterExtension before doing it.
class TSessionEnregistreuse : public TSessionUtilisateur {
 public:
  using TSessionUtilisateur::TSessionUtilisateur;
  void AjouterExtension(const TGUID& AGuid, const IPtr<IInterface>& AExtension) override {
    const IInterface& extension = *AExtension.Get();
    Ajouts.push_back({AGuid, std::type_index(typeid(extension))});
    TSessionUtilisateur::AjouterExtension(AGuid, AExtension);
  }
  std::vector<TypeAjoutExtension> Ajouts;
};

// A recording client session standing for AQui, no filler run.
inline IPtr<TSessionEnregistreuse> SessionEnregistreuse(std::unique_ptr<TQui> AQui) {
  TCreationSessionUtilisateur creation;
  creation.Genre = gsClientExecutable;
  creation.Qui = std::move(AQui);
  return Creer<TSessionEnregistreuse>(std::move(creation));
}

inline IPtr<IInformationApplication> InformationControleurDeTest() {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64,
                                        FRANCE, seAucune);
}

// The controller's sessions over a user base instantiated but not loaded.
class TSessionsControleurDeTest {
 public:
  TSessionsControleurDeTest() {
    Gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdministratif>(GestionBase));
    Gestion->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdministratifBaseUTIKX>(GestionBase));
    Gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiApplication>(Information));
    Gestion->AjouterRemplisseurSession(Creer<TRemplisseurSessionApplicative>());
    Gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurPremiereConnexion>());
    Gestion->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdminServeurPremiereConnexion>());
    GestionBase->InstancierBase(0);
  }
  // The makers and fillers hold the user-base manager, whose base holds the
  // session manager.
  ~TSessionsControleurDeTest() { Gestion->FermerToutesSessions(); }
  TSessionsControleurDeTest(const TSessionsControleurDeTest&) = delete;
  TSessionsControleurDeTest& operator=(const TSessionsControleurDeTest&) = delete;

  // The identifier (Ident) of a new user of the current base with those
  // functions.
  int32_t Utilisateur(String ANom, TypeFonctionsUtilisateur AFonctions) {
    TXiUtilisateur* utilisateurs = GestionBase->GetBase()->GetTable<TXiUtilisateur>();
    return static_cast<int32_t>(utilisateurs->GetIdent(
        utilisateurs->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ANom), AFonctions))));
  }
  // A session of an executable client (the console) or of a browser.
  IPtr<ISessionUtilisateur> Session(TypeGenreSession AGenre, int32_t AIdentUtilisateur) {
    TypeDescripteurAcces acces;
    acces.IdentUtilisateur = AIdentUtilisateur;
    if (AGenre == gsClientHttp) return Gestion->CreerSessionClientHttp(TGUID{}, Interlocuteur, nullptr, acces, false, u"");
    TypeCreationSessionClientExecutable creation;
    creation.Produit = PQL_KX;
    creation.GenreApplication = KAP_Client;
    creation.Version = TypeVersion::Create({18, 0, 2, 5});
    creation.NomPoste = u"console";
    creation.IdInterlocuteur = Interlocuteur;
    creation.Acces = acces;
    return Gestion->CreerSessionClientExecutable(creation);
  }

  const TGUID Interlocuteur = QL_GUID("{AAAAAAAA-0000-0000-0000-000000000001}");
  const IPtr<IInformationApplication> Information = InformationControleurDeTest();
  const IPtr<TNotifieurEventImpactantSession> Notifieur = Creer<TNotifieurEventImpactantSession>();
  const IPtr<TGestionGlobaleEvenements> Evenements = Creer<TGestionGlobaleEvenements>();
  // Where a test subscribes to the sessions made, made current and closed.
  const IPtr<TNotifieurChangementSession> NotifieurChangement = Creer<TNotifieurChangementSession>();
  const IPtr<IGestionSessionsUtilisateurs> Gestion = Creer<TGestionSessionsUtilisateurs>(
      Information, Creer<TGestionSessionCourante>(), NotifieurChangement, Notifieur, nullptr, nullptr);
  const IPtr<TGestionBaseUtilisateurs> GestionBase = Creer<TGestionBaseUtilisateurs>(
      Information, Creer<TInstanciateurBaseUTIDeTest>(Gestion, Notifieur), Evenements, Notifieur, nullptr, u"", false);
};

}  // namespace ql::test
