// One settings persistence per special-folder level, kept by the application.
#pragma once

#include <map>

#include "framework/application/Type_NiveauDossier.h"
#include "framework/base/Classe.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

struct IListePersistanceParametresApplicatif : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9A2E6C14-3B7F-4D58-A0E9-61C4F28B7D03}");

  // The persistence registered for ANiveau, or nullptr.
  virtual IPtr<IPersistanceParametresApplicatif> GetPersistance(TypeNiveauDossierSpecial ANiveau) = 0;
  // Registers APersistance under the level it reports; a second one for the
  // same level raises EListError "Doublons non autorisés".
  virtual void AjouterPersistance(const IPtr<IPersistanceParametresApplicatif>& APersistance) = 0;
};

class TListePersistanceParametresApplicatif
    : public TImplemente<TObjetInterfacable, IListePersistanceParametresApplicatif> {
  QL_CLASSE(TListePersistanceParametresApplicatif, TObjetInterfacable)

 public:
  TListePersistanceParametresApplicatif() : TImplemente(true) {}

  IPtr<IPersistanceParametresApplicatif> GetPersistance(TypeNiveauDossierSpecial ANiveau) override;
  void AjouterPersistance(const IPtr<IPersistanceParametresApplicatif>& APersistance) override;

 private:
  std::map<TypeNiveauDossierSpecial, IPtr<IPersistanceParametresApplicatif>> FPersistances;
};

}  // namespace ql
