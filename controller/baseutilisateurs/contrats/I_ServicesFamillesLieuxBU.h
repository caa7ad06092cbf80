// The contracts that change the families, sub-families and family relations,
// the countries, regions and cities of the user base (conventions:
// I_ServiceUtilisateur.h).
#pragma once

#include <cstdint>
#include <span>

#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "data/resultats/I_ResultatOperationTableau.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

// A family or sub-family to create again with its identity.
struct TypeNomEtGUID {
  // The name travels with the identifier because Recreer takes both for the family itself and for
  // each of its sub-families.
  String Nom;
  // The braces value-initialise the identifier, so an entry built without one does not carry
  // indeterminate bytes.
  TGUID GUID{};
};
// Lists the fields by name in the order of the struct; a field added above has to be added here
// too for the two to stay in step.
QL_ARTICLE(TypeNomEtGUID, Nom, GUID)

struct IServiceFamilleBU : virtual IInterface {
  // Identifies the interface, and differs from the IID of each other contract in this header. A
  // contract copied from this one needs a value of its own.
  static constexpr TGUID IID = QL_GUID("{DADB0F4D-9F1E-488E-81D1-E1CB1C8ABB12}");

  // The method returns void, so the new family's number comes back through ANumeroCree; the other
  // methods here take a family by such a number. No GUID is passed, which is what separates this
  // from Recreer.
  virtual void Creer(const String& ANom, TypeGenresFamillesBU AGenres, uint32_t& ANumeroCree) = 0;
  // Carries a whole family in one call: its own name and GUID, then one entry for each sub-family.
  // A family with three sub-families is one AInfosFamille plus a span of three, and an empty span
  // describes a family without any. Only one number comes back, the family's; those of the
  // sub-families are not returned.
  virtual void Recreer(const TypeNomEtGUID& AInfosFamille, std::span<const TypeNomEtGUID> AInfosSousFamille,
                       TypeGenresFamillesBU AGenres, uint32_t& ANumeroCree) = 0;
  virtual void ModifierNom(uint32_t ANumeroFamille, const String& ANom) = 0;
  // One AGenres value serves for the whole table, so families that need different values take
  // separate calls. There is no form for a single family: pass a span of one number. The span does
  // not own its numbers, so the caller keeps them alive during the call.
  [[nodiscard]] virtual IPtr<IResultat> ModifierGenresTableau(std::span<const uint32_t> ATableauFamilles,
                                                              TypeGenresFamillesBU AGenres,
                                                              TypeOptionOperationTableau AOption) = 0;
  virtual void Supprimer(uint32_t ANumeroFamille) = 0;
  // Unlike Supprimer, this hands back a result object, and nodiscard makes the compiler warn a
  // caller that drops it. AOption applies to the table as a whole, not to one number.
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauFamilles,
                                                         TypeOptionOperationTableau AOption) = 0;
};
// Each entry pairs a method with the names of its parameters in declaration order, with "out"
// before the non-const reference that carries a value back. A parameter added, renamed or moved in
// the interface must follow in its string. This table and the rights table after it both list
// every method of the contract.
QL_SERVICE_INVOCABLE(IServiceFamilleBU,
                     (Creer, "ANom, AGenres, out ANumeroCree"),
                     (Recreer, "AInfosFamille, AInfosSousFamille, AGenres, out ANumeroCree"),
                     (ModifierNom, "ANumeroFamille, ANom"),
                     (ModifierGenresTableau, "ATableauFamilles, AGenres, AOption"),
                     (Supprimer, "ANumeroFamille"),
                     (SupprimerTableau, "ATableauFamilles, AOption"))
QL_DROITS_SERVICE_INVOCABLE(IServiceFamilleBU,
                            (Creer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (Recreer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierNom, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierGenresTableau, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (Supprimer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (SupprimerTableau, DroitDeSession<IDroitAdministrationUtilisateurs>()))

struct IServiceSousFamilleBU : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A6D3A44D-08CA-4857-A092-A0792B619A20}");

  // The parent family is fixed here by its number, and no method of this contract changes it
  // afterwards. ANumeroFamille goes in and ANumeroCree comes out, both as uint32_t, so only their
  // order and the reference tell them apart.
  virtual void Creer(const String& ANom, uint32_t ANumeroFamille, uint32_t& ANumeroCree) = 0;
  // Restores one sub-family under a family that already has a number. To restore a family together
  // with its sub-families, IServiceFamilleBU::Recreer takes them all at once.
  virtual void Recreer(const String& ANom, const TGUID& AGUID, uint32_t ANumeroFamille, uint32_t& ANumeroCree) = 0;
  virtual void ModifierNom(uint32_t ANumeroSousFamille, const String& ANom) = 0;
  virtual void Supprimer(uint32_t ANumeroSousFamille) = 0;
  // The table holds sub-family numbers. Family numbers have the same type and would compile just
  // as well, so the caller has to keep the two apart.
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauSousFamilles,
                                                         TypeOptionOperationTableau AOption) = 0;
};
QL_SERVICE_INVOCABLE(IServiceSousFamilleBU,
                     (Creer, "ANom, ANumeroFamille, out ANumeroCree"),
                     (Recreer, "ANom, AGUID, ANumeroFamille, out ANumeroCree"),
                     (ModifierNom, "ANumeroSousFamille, ANom"),
                     (Supprimer, "ANumeroSousFamille"),
                     (SupprimerTableau, "ATableauSousFamilles, AOption"))
QL_DROITS_SERVICE_INVOCABLE(IServiceSousFamilleBU,
                            (Creer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (Recreer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierNom, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (Supprimer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (SupprimerTableau, DroitDeSession<IDroitAdministrationUtilisateurs>()))

// A user or a group (AGenreElement, ANumeroElement) placed in a sub-family.
struct IServiceRelationFamilleBU : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8AA41B48-423E-4CE4-98BB-1CC848A13933}");

  // ANumeroElement means nothing without AGenreElement: the number 5 can be a user's or a group's,
  // and the kind decides which. The target is a sub-family, not a family.
  virtual void Creer(TypeGenreFamilleBU AGenreElement, uint32_t ANumeroElement, uint32_t ANumeroSousFamille,
                     uint32_t& ANumeroCree) = 0;
  // Takes the number of the relation, as handed out by Creer, and not that of the user or group.
  // The contract has no method to change a relation, so moving an element to another sub-family
  // takes a Supprimer and a Creer.
  virtual void Supprimer(uint32_t ANumeroRelationFamille) = 0;
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauRelationsFamilles,
                                                         TypeOptionOperationTableau AOption) = 0;
};
QL_SERVICE_INVOCABLE(IServiceRelationFamilleBU,
                     (Creer, "AGenreElement, ANumeroElement, ANumeroSousFamille, out ANumeroCree"),
                     (Supprimer, "ANumeroRelationFamille"),
                     (SupprimerTableau, "ATableauRelationsFamilles, AOption"))
QL_DROITS_SERVICE_INVOCABLE(IServiceRelationFamilleBU,
                            (Creer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (Supprimer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (SupprimerTableau, DroitDeSession<IDroitAdministrationUtilisateurs>()))

struct IServicePaysBU : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{10E84CC8-82F0-4341-A82F-B6930826E3A7}");

  // Three strings of the same type follow each other, so swapping two of them compiles without a
  // warning. The order is name, nationality, code, and the parameter string in the table below
  // repeats it.
  virtual void Creer(const String& ANom, const String& ANationalite, const String& ACode, uint32_t& ANumeroCree) = 0;
  // Each of the three texts has its own method, so one can change without the caller resending the
  // others. Changing all three takes three separate calls.
  virtual void ModifierNom(uint32_t ANumeroPays, const String& ANom) = 0;
  virtual void ModifierNationalite(uint32_t ANumeroPays, const String& ANationalitePays) = 0;
  virtual void ModifierCode(uint32_t ANumeroPays, const String& ACodePays) = 0;
  virtual void Supprimer(uint32_t ANumeroPays) = 0;
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauPays,
                                                         TypeOptionOperationTableau AOption) = 0;
};
// The strings use the parameter names of each method as they stand: Creer has ANationalite and
// ACode, while the two methods that modify them have ANationalitePays and ACodePays.
QL_SERVICE_INVOCABLE(IServicePaysBU,
                     (Creer, "ANom, ANationalite, ACode, out ANumeroCree"),
                     (ModifierNom, "ANumeroPays, ANom"),
                     (ModifierNationalite, "ANumeroPays, ANationalitePays"),
                     (ModifierCode, "ANumeroPays, ACodePays"),
                     (Supprimer, "ANumeroPays"),
                     (SupprimerTableau, "ATableauPays, AOption"))
QL_DROITS_SERVICE_INVOCABLE(IServicePaysBU,
                            (Creer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierNom, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierNationalite, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierCode, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (Supprimer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (SupprimerTableau, DroitDeSession<IDroitAdministrationUtilisateurs>()))

struct IServiceRegionBU : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3BE93514-4DC7-45A6-B3B2-8B2C8B9E7670}");

  // A region is created from its name alone. No parameter here or in the other methods ties it to
  // a country or a city.
  virtual void Creer(const String& ANom, uint32_t& ANumeroCree) = 0;
  virtual void ModifierNom(uint32_t ANumeroRegion, const String& ANom) = 0;
  virtual void Supprimer(uint32_t ANumeroRegion) = 0;
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauRegions,
                                                         TypeOptionOperationTableau AOption) = 0;
};
// Only Creer has an "out" entry, since it is the one method here with a non-const reference; the
// result of SupprimerTableau is its return value and does not appear in the string.
QL_SERVICE_INVOCABLE(IServiceRegionBU,
                     (Creer, "ANom, out ANumeroCree"),
                     (ModifierNom, "ANumeroRegion, ANom"),
                     (Supprimer, "ANumeroRegion"),
                     (SupprimerTableau, "ATableauRegions, AOption"))
QL_DROITS_SERVICE_INVOCABLE(IServiceRegionBU,
                            (Creer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierNom, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (Supprimer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (SupprimerTableau, DroitDeSession<IDroitAdministrationUtilisateurs>()))

struct IServiceVilleBU : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C4FB2A29-EBE5-478F-B420-DB78B61F572D}");

  // Has the same signature as the region's Creer, and likewise takes no parent. The number that
  // comes back is meant for this contract's methods, though the type would let it be passed to the
  // region's.
  virtual void Creer(const String& ANom, uint32_t& ANumeroCree) = 0;
  virtual void ModifierNom(uint32_t ANumeroVille, const String& ANom) = 0;
  virtual void Supprimer(uint32_t ANumeroVille) = 0;
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauVilles,
                                                         TypeOptionOperationTableau AOption) = 0;
};
// The entries match the region's except for the parameter names, so a change of shape in one
// contract does not reach the other by itself.
QL_SERVICE_INVOCABLE(IServiceVilleBU,
                     (Creer, "ANom, out ANumeroCree"),
                     (ModifierNom, "ANumeroVille, ANom"),
                     (Supprimer, "ANumeroVille"),
                     (SupprimerTableau, "ATableauVilles, AOption"))
QL_DROITS_SERVICE_INVOCABLE(IServiceVilleBU,
                            (Creer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierNom, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (Supprimer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (SupprimerTableau, DroitDeSession<IDroitAdministrationUtilisateurs>()))

}  // namespace ql
