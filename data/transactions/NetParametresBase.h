// The named parameter sets of a NetBase. TNetParametresBase persists one set:
// its name leads its section of the base file, and a modification of the set
// while the base is open becomes a parameter command ("MP") of the base.
// TNetDonneeParametresBase is the data item "PARAMBASE" holding them by
// name: a replayed "MP" command reaches the set it names.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "data/bases/BaseXi.h"
#include "data/netdonnees/NetDonneeSansContenu.h"
#include "data/bases/I_PersistanceParametresBase.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(NetParametresBase_RS_NomIncorrect, u"Nom de paramètres de base incorrect (décalage ?)")

class TDictionnaireConvertisseurs;
class TNetBase;

class TNetParametresBase : public TImplemente<TObjetInterfacable, IPersistanceParametresBase> {
  QL_CLASSE(TNetParametresBase, TObjetInterfacable)

 public:
  // Neither ANetBase nor AParametres is held. Unless the base is a detached
  // copy, the set gets this object as its persistence and the base's
  // transaction side as its transactional base.
  TNetParametresBase(TNetBase* ANetBase, String ANom, TParametresBase* AParametres);
  // Detacher.
  ~TNetParametresBase() override;

  const String& GetNom() const { return FNom; }
  TParametresBase* GetParametres() const { return FParametres; }
  // The converters of the load that made it (none outside a converting load).
  TDictionnaireConvertisseurs* GetConvertisseurs() const { return FConvertisseurs; }
  // Clears the set's persistence and transactional base when it set them.
  void Detacher();

  // Reads the name of the section and checks it, regardless of case:
  // EExceptionLectureFichier NetParametresBase_RS_NomIncorrect otherwise. A
  // descendant reads the set's content after it.
  virtual void Lire(IFormatter& AFormateur);
  // Writes the name; a descendant writes the set's content after it.
  virtual void Ecrire(IFormatter& AFormateur);

  // ---- IPersistanceParametresBase
  // Through the base's IGestionNetModifParametreBase, under the set's name.
  void EnregistrerModification(int32_t AValeur, const std::vector<IPtr<ICustomParametre>>& AParametres,
                               bool AForcer) override;
  // True without base; true when the base's writing of commands is off (the
  // work session is then marked modified unless the content is loading).
  bool ModificationNonJournalisee() override;
  int32_t GetGenreBase() override;
  // The name of the base's Xi base; empty without base.
  String GetNomBase() override;
  bool BaseChargee() override;

 private:
  bool Attache() const;

  String FNom;
  TNetBase* FNetBase;
  TParametresBase* FParametres;
  TDictionnaireConvertisseurs* FConvertisseurs;
};

// The data item "PARAMBASE": no content of its own in the data blocks; a
// parameter command is applied to the set it names, and a command for a set
// the base does not declare changes nothing.
class TNetDonneeParametresBase : public TNetDonneeSansContenu {
  QL_CLASSE(TNetDonneeParametresBase, TNetDonneeSansContenu)

 public:
  explicit TNetDonneeParametresBase(TNetBase* ANetBase);
  // Detaches every persistence from its set.
  ~TNetDonneeParametresBase() override;

  // Registers the persistence of a set under its name (replacing one of the
  // same name).
  void AjouterParametres(IPtr<TNetParametresBase> AParametres);
  TNetParametresBase* ChercherParametres(StringView ANom) const;

  // Only "MP" commands (EInvalidCast for another); no result.
  [[nodiscard]] IPtr<IResultat> TraiterCommande(TCommandeModification& ACommande) override;

 private:
  std::map<String, IPtr<TNetParametresBase>, std::less<>> FParametres;
};

}  // namespace ql
