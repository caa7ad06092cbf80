// The controller's access check of its SOAP operations: a table gives each
// operation of a port its level, and each call is checked against the
// session the request made current (the administration session named by
// "X-IdSessionAdministrateur", made current by the HTTP server's
// impersonation) before anything of the service is created.
//
// Levels, from the most open:
// - nasSansSession: anyone, with or without a session (the login operations
//   carry their own credentials);
// - nasCreationPremierSuperAdministrateur: a caller on the server's own
//   machine (its address, trusted proxies aside, is the one the connection
//   arrived at: an address the administration server listens on), and only
//   while the user base has no super administrator able to log in
//   (FU_SuperAdministrateur, connection allowed, a password);
// - nasSessionPremiereConnexion: such a caller, under the session of the
//   first connection's administrator (user 4294967295); the operation
//   itself refuses once a super administrator exists;
// - nasAdministrateur: a user holding FU_SuperAdministrateur or
//   FU_AdminBasePotentiel;
// - nasSuperAdministrateur: a user holding FU_SuperAdministrateur;
// - nasSession: any of those users;
// - nasProcessusServeur: no SOAP caller.
// A line may add a capability of IDroitAdministrationServeur that the
// caller's session must grant as well (stopping the controller).
// A user's level needs an open session (still known to the sessions manager,
// not invalidated) whose who-object is a user of the user base, and that
// user, read from the base at each call by identifier, present, not deleted
// (FU_Supprime) and allowed to connect. Without such a session the refusal is
// "L'accès est interdit aux utilisateurs non authentifiés."; with one, a
// level the user lacks is "Droits insuffisants".
//
// The action is "urn:SvcAdminControleur-Port" + port + "#" + operation. An
// action of another form, or an operation the table does not name, is
// refused to everyone. The table's names compare ignoring ASCII case; an
// entry with an empty operation sets the level of every operation of its
// port that no entry names. The controller's table is made from the levels
// each port's operations declare beside their interface
// (QL_DROITS_SERVICE_INVOCABLE, for the ports of ServicesSoapControleur).
//
//   auto controle = Creer<TControleAccesSoapControleur>(sessions, gestionBase);
//   Creer...<TTraitementRequeteSoap>(wsdl, invocateur, controle);
//
// Main thread only: the current session and the user base belong to it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/base/Chaine.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"
#include "web/http/soap/I_ControleAccesSoap.h"

namespace ql {

// One line of the table: the port's name (as it follows "-Port" in the
// action), the operation's name (empty: the port's other operations) and
// the level, and the capability the session must grant too, if any.
struct TypeAccesOperationSoap {
  std::u16string_view Port;
  std::u16string_view Operation;
  TypeNiveauAccesSoap Niveau;
  std::optional<TypeCapaciteAdministrationServeur> Capacite{};
};

// The controller's table: one line per operation of each port of
// ServicesSoapControleur, with the level its declaration gives; made once.
[[nodiscard]] std::span<const TypeAccesOperationSoap> TableAccesSoapControleur();

class TControleAccesSoapControleur : public TImplemente<TObjetInterfacable, IControleAccesSoap> {
  QL_CLASSE(TControleAccesSoapControleur, TObjetInterfacable)

 public:
  // APrefixeAction: the actions' prefix ("urn:SvcAdminControleur"). The
  // table is kept by reference: a static one.
  TControleAccesSoapControleur(IPtr<IGestionSessionsUtilisateurs> ASessions,
                               IPtr<IGestionBaseUtilisateurs> AGestionBase, StringView APrefixeAction,
                               std::span<const TypeAccesOperationSoap> ATable = TableAccesSoapControleur());

  [[nodiscard]] bool AutoriserAction(TEchangeConnexionHttp& AEchange, const String& AAction,
                                     String& AMessage) override;

  // The line the table gives the action; nil when none (refused).
  [[nodiscard]] const TypeAccesOperationSoap* LigneAction(StringView AAction) const;
  // Its level; none when the table gives none.
  [[nodiscard]] std::optional<TypeNiveauAccesSoap> NiveauAction(StringView AAction) const;

 private:
  // What the current session is.
  enum class TypeAppelant : uint8_t {
    Aucun,               // no valid session
    PremiereConnexion,   // the first connection's administrator
    Utilisateur,         // a user of the base, with no administration function
    Administrateur,      // FU_AdminBasePotentiel
    SuperAdministrateur  // FU_SuperAdministrateur
  };

  [[nodiscard]] TypeAppelant AppelantCourant() const;
  // Whether the base is open and holds no super administrator able to log in.
  [[nodiscard]] bool SansSuperAdministrateurValide() const;
  // Whether the current session's IDroitAdministrationServeur grants
  // ACapacite.
  [[nodiscard]] bool SessionAccordeCapacite(TypeCapaciteAdministrationServeur ACapacite) const;

  IPtr<IGestionSessionsUtilisateurs> FSessions;
  IPtr<IGestionBaseUtilisateurs> FGestionBase;
  String FPrefixeAction;
  std::span<const TypeAccesOperationSoap> FTable;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
