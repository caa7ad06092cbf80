// The contracts that change the user groups, the assignments of users to
// groups per data server and the assignments inside data-server models
// (conventions: I_ServiceUtilisateur.h).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "data/resultats/I_ResultatOperationTableau.h"
#include "framework/application/Type_GenreAutorisation.h"
#include "framework/application/Type_GenreClientMetier.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

// A group's rights: opaque bytes, which the rights subsystems read.
using TypeDroitsGenreClientMetier = std::vector<uint8_t>;

// Groups are created, copied, changed and deleted here, while membership is kept apart in the two
// assignment contracts below. Each method that modifies a group takes its number first and touches
// one aspect of it.
struct IServiceGroupeUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{CB0D3342-BFD7-4E40-BF10-0431D89D0CD8}");

  // AConnexionAutorisee gives the permitted connections for the client kinds in a single value,
  // whereas ModifierConnexionAutorisee later changes them one kind at a time. ADroits is passed as
  // raw bytes, with no structure visible at this level.
  virtual void Creer(TypeGenreAutorisation AAutorisation, const String& ANom,
                     const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                     const TypeDroitsGenreClientMetier& ADroits, uint32_t& ANumeroCree) = 0;
  // Takes what Creer takes, plus the origin in second place. It has a name of its own because the
  // tables below identify a method by name alone, where an overload of Creer could not be told
  // from the first.
  virtual void CreerAvecOrigineCreation(TypeGenreAutorisation AAutorisation,
                                        TypeOrigineCreationGroupeUtilisateur AOrigineCreation, const String& ANom,
                                        const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                                        const TypeDroitsGenreClientMetier& ADroits, uint32_t& ANumeroCree) = 0;
  // ATableauGroupesDupliques: the copies' numbers.
  [[nodiscard]] virtual IPtr<IResultat> DupliquerTableau(std::span<const uint32_t> ATableauGroupeUtilisateurs,
                                                         std::vector<uint32_t>& ATableauGroupesDupliques,
                                                         TypeOptionOperationTableau AOption) = 0;
  virtual void ModifierAutorisation(uint32_t ANumeroGroupeUtilisateurs, TypeGenreAutorisation AAutorisation) = 0;
  virtual void ModifierNom(uint32_t ANumeroGroupeUtilisateurs, const String& ANom) = 0;
  // There is no offset or mask, so the caller hands over a complete byte vector instead of a
  // single right to switch.
  virtual void ModifierDroits(uint32_t ANumeroGroupeUtilisateurs, const TypeDroitsGenreClientMetier& ADroits) = 0;
  // Sets one client kind per call. Allowing one kind and refusing another takes two calls, the
  // first with AAutorise true and the second with it false.
  virtual void ModifierConnexionAutorisee(uint32_t ANumeroGroupeUtilisateurs, TypeGenreClientMetier AGenreClientMetier,
                                          bool AAutorise) = 0;
  // The switch and the delay travel together, so a caller who wants to change only one still has
  // to supply the other, and ADelai is passed even when AActive is false.
  virtual void ModifierOptionsDeconnexionAutomatique(uint32_t ANumeroGroupeUtilisateurs, bool AActive,
                                                     int32_t ADelai) = 0;
  virtual void Supprimer(uint32_t ANumeroGroupeUtilisateurs) = 0;
  // The numbers are read through a span that does not own them, so their storage has to outlive
  // the call. What happened to the table is reported in the returned object, which the caller is
  // expected to examine.
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauGroupesUtilisateurs,
                                                         TypeOptionOperationTableau AOption) = 0;
};
// In DupliquerTableau the "out" parameter stands between two inputs, so the marker follows the
// parameter's place in the signature and is not kept for the end. Every method listed here has its
// line in the rights table that follows, and all of them ask for the same administration right.
QL_SERVICE_INVOCABLE(IServiceGroupeUtilisateurs,
                     (Creer, "AAutorisation, ANom, AConnexionAutorisee, ADroits, out ANumeroCree"),
                     (CreerAvecOrigineCreation,
                      "AAutorisation, AOrigineCreation, ANom, AConnexionAutorisee, ADroits, out ANumeroCree"),
                     (DupliquerTableau, "ATableauGroupeUtilisateurs, out ATableauGroupesDupliques, AOption"),
                     (ModifierAutorisation, "ANumeroGroupeUtilisateurs, AAutorisation"),
                     (ModifierNom, "ANumeroGroupeUtilisateurs, ANom"),
                     (ModifierDroits, "ANumeroGroupeUtilisateurs, ADroits"),
                     (ModifierConnexionAutorisee, "ANumeroGroupeUtilisateurs, AGenreClientMetier, AAutorise"),
                     (ModifierOptionsDeconnexionAutomatique, "ANumeroGroupeUtilisateurs, AActive, ADelai"),
                     (Supprimer, "ANumeroGroupeUtilisateurs"),
                     (SupprimerTableau, "ATableauGroupesUtilisateurs, AOption"))
QL_DROITS_SERVICE_INVOCABLE(IServiceGroupeUtilisateurs,
                            (Creer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (CreerAvecOrigineCreation, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (DupliquerTableau, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierAutorisation, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierNom, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierDroits, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierConnexionAutorisee, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierOptionsDeconnexionAutomatique, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (Supprimer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (SupprimerTableau, DroitDeSession<IDroitAdministrationUtilisateurs>()))

struct IServiceAffectationUtilisateur : virtual IInterface {
  // Differs from the IID of the model contract below, although both declare Supprimer and
  // AffecterUtilisateurAuGroupe with the same parameter types; the identifier keeps the two
  // interfaces apart.
  static constexpr TGUID IID = QL_GUID("{C6BA8A4C-97B3-4F82-9057-4BC9C5B9449B}");

  // Takes the number of the assignment itself, such as the one AffecterUtilisateurAuGroupe hands
  // back. A caller who knows only the server, the user and the group uses
  // RetirerUtilisateurDuGroupe instead.
  virtual void Supprimer(uint32_t ANumeroAffectationUtilisateur) = 0;
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauAffectationsUtilisateur,
                                                         TypeOptionOperationTableau AOption) = 0;
  // ANumeroCreeOuModifie: the assignment created, or the one changed.
  virtual void AffecterUtilisateurAuGroupe(uint32_t ANumeroServeurDonnees, uint32_t ANumeroUtilisateur,
                                           uint32_t ANumeroGroupe, uint32_t& ANumeroCreeOuModifie) = 0;
  // Puts several users into one group on one server: users 4, 7 and 9 go in as a span of three
  // with a single server and a single group. Unlike the form for one user, it hands back no
  // assignment numbers, and unlike SupprimerTableau it has neither an option nor a result object.
  virtual void AffecterTableauUtilisateursAuGroupe(uint32_t ANumeroServeurDonnees,
                                                   std::span<const uint32_t> ATableauUtilisateurs,
                                                   uint32_t ANumeroGroupe) = 0;
  // Names the assignment by its server, user and group. All three are uint32_t, so a swapped pair
  // compiles; the order is the same in the four methods that assign or withdraw.
  virtual void RetirerUtilisateurDuGroupe(uint32_t ANumeroServeurDonnees, uint32_t ANumeroUtilisateur,
                                          uint32_t ANumeroGroupe) = 0;
  // Mirrors AffecterTableauUtilisateursAuGroupe: one server and one group apply to the whole span,
  // so users of different groups need one call per group.
  virtual void RetirerTableauUtilisateursDuGroupe(uint32_t ANumeroServeurDonnees,
                                                  std::span<const uint32_t> ATableauUtilisateurs,
                                                  uint32_t ANumeroGroupe) = 0;
};
// The user parameter is ANumeroUtilisateur in the single forms and ATableauUtilisateurs in the
// table forms, and the strings have to keep that difference. Only AffecterUtilisateurAuGroupe has
// an "out" parameter.
QL_SERVICE_INVOCABLE(IServiceAffectationUtilisateur,
                     (Supprimer, "ANumeroAffectationUtilisateur"),
                     (SupprimerTableau, "ATableauAffectationsUtilisateur, AOption"),
                     (AffecterUtilisateurAuGroupe,
                      "ANumeroServeurDonnees, ANumeroUtilisateur, ANumeroGroupe, out ANumeroCreeOuModifie"),
                     (AffecterTableauUtilisateursAuGroupe,
                      "ANumeroServeurDonnees, ATableauUtilisateurs, ANumeroGroupe"),
                     (RetirerUtilisateurDuGroupe, "ANumeroServeurDonnees, ANumeroUtilisateur, ANumeroGroupe"),
                     (RetirerTableauUtilisateursDuGroupe, "ANumeroServeurDonnees, ATableauUtilisateurs, ANumeroGroupe"))
// The right of each operation, checked before it runs; the data server each change touches is the method's own check
// (the session's right on that server).
QL_DROITS_SERVICE_INVOCABLE(IServiceAffectationUtilisateur,
                            (Supprimer, DroitDeSession<IDroitGestionServeur>()),
                            (SupprimerTableau, DroitDeSession<IDroitGestionServeur>()),
                            (AffecterUtilisateurAuGroupe, DroitDeSession<IDroitGestionServeur>()),
                            (AffecterTableauUtilisateursAuGroupe, DroitDeSession<IDroitGestionServeur>()),
                            (RetirerUtilisateurDuGroupe, DroitDeSession<IDroitGestionServeur>()),
                            (RetirerTableauUtilisateursDuGroupe, DroitDeSession<IDroitGestionServeur>()))

// The assignments of users to groups inside a data-server model.
struct IServiceModeleAffectationUtilisateur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{871477B7-23AF-4902-8E7B-100F92A6D440}");

  // Expects the number of an assignment inside a model. The number of a real server's assignment
  // has the same type but belongs to IServiceAffectationUtilisateur. This contract has no table
  // form, so several deletions take several calls.
  virtual void Supprimer(uint32_t ANumeroModeleAffectationUtilisateur) = 0;
  // The first number designates a model, not a data server as in the method of the same name
  // above. The compiler cannot catch a mix-up, since both are uint32_t. ANumeroCreeOuModifie has
  // the same double role as there.
  virtual void AffecterUtilisateurAuGroupe(uint32_t ANumeroModeleServeurDonnees, uint32_t ANumeroUtilisateur,
                                           uint32_t ANumeroGroupe, uint32_t& ANumeroCreeOuModifie) = 0;
};
// Both methods also exist by name in IServiceAffectationUtilisateur, but each contract has its own
// table, and the parameter names here carry Modele to match the declarations.
QL_SERVICE_INVOCABLE(IServiceModeleAffectationUtilisateur,
                     (Supprimer, "ANumeroModeleAffectationUtilisateur"),
                     (AffecterUtilisateurAuGroupe,
                      "ANumeroModeleServeurDonnees, ANumeroUtilisateur, ANumeroGroupe, out ANumeroCreeOuModifie"))
// The right of each operation, checked before it runs; the right to create servers is the method's own check.
QL_DROITS_SERVICE_INVOCABLE(IServiceModeleAffectationUtilisateur,
                            (Supprimer, DroitDeSession<IDroitGestionServeur>()),
                            (AffecterUtilisateurAuGroupe, DroitDeSession<IDroitGestionServeur>()))

}  // namespace ql
