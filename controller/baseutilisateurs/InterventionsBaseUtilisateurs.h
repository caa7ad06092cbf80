// Hooks the stored side of the user base calls while it turns stored group
// records into in-memory ones: they let the product adapt the groups' rights
// to the program that reads the file. The default object changes nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/application/Type_Version.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TBaseXiUTI;
class TNetBaseUTI;
struct TypeGroupeUtilisateurs;

struct IInterventionsBaseUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A512DAE8-DF0B-43F6-ABEA-B9CDECBA682A}");
  // An administrators' group read from ABase. AAnciensDroitsClient1/2 are
  // the rights the file kept for the two business-client kinds (empty when
  // its layout keeps none). May change AGroupe in place.
  virtual void SurGroupeAdministration(TNetBaseUTI& ABase, TypeGroupeUtilisateurs& AGroupe,
                                       const std::vector<uint8_t>& AAnciensDroitsClient1,
                                       const std::vector<uint8_t>& AAnciensDroitsClient2) = 0;
  // Any other group, read from a file of an older format than the program's.
  virtual void SurGroupeFormatAnterieur(TNetBaseUTI& ABase, TypeGroupeUtilisateurs& AGroupe) = 0;
  // Right after SurGroupeFormatAnterieur, when the file's format is also
  // older than 9.0.0.
  virtual void SurGroupeFormatAnterieurA9(TNetBaseUTI& ABase, TypeGroupeUtilisateurs& AGroupe,
                                          const std::vector<uint8_t>& AAnciensDroitsClient1,
                                          const std::vector<uint8_t>& AAnciensDroitsClient2) = 0;
  // Once the stored base is open, with its format version.
  virtual void SurBaseOuverte(const TypeVersion& AVersionFormat) = 0;
};

// Does nothing in all four hooks; the product's subclass fills them.
class TInterventionsBaseUtilisateurs : public TImplemente<TObjetInterfacable, IInterventionsBaseUtilisateurs> {
  QL_CLASSE(TInterventionsBaseUtilisateurs, TObjetInterfacable)

 public:
  // ABase: the user base (not owned; it outlives the object). AControleur:
  // true in the controller.
  TInterventionsBaseUtilisateurs(TBaseXiUTI* ABase, bool AControleur)
      : TImplemente(true), FBase(ABase), FControleur(AControleur) {}

  void SurGroupeAdministration(TNetBaseUTI&, TypeGroupeUtilisateurs&, const std::vector<uint8_t>&,
                               const std::vector<uint8_t>&) override {}
  void SurGroupeFormatAnterieur(TNetBaseUTI&, TypeGroupeUtilisateurs&) override {}
  void SurGroupeFormatAnterieurA9(TNetBaseUTI&, TypeGroupeUtilisateurs&, const std::vector<uint8_t>&,
                                  const std::vector<uint8_t>&) override {}
  void SurBaseOuverte(const TypeVersion&) override {}

  TBaseXiUTI* GetBase() const { return FBase; }
  bool EstControleur() const { return FControleur; }

 private:
  TBaseXiUTI* FBase;
  bool FControleur;
};

}  // namespace ql
