// Personalisations: small objects keeping one user's choices for one element
// of the screens (the columns of a list...), and the registry that owns them,
// by class and, for the classes declared multiple, by name. A registry
// declares its classes once, right after its construction:
//
//   class TPersonnalisationsServeur : public TPersonnalisationsUtilisateurSimple {
//    public:
//     using TPersonnalisationsUtilisateurSimple::TPersonnalisationsUtilisateurSimple;
//    protected:
//     void Declarer() override {
//       DeclarerPUMultiple(ClasseInfoDeclaree<TPUColonnes>(), {}, Creer<TInstanciateurColonnes>());
//     }
//   };
//   auto registre = TPersonnalisationsUtilisateur_::CreerRegistre<TPersonnalisationsServeur>();
//   auto* colonnes = registre->GetPUMultiple<TPUColonnes>({u"ListeUtilisateurs"}, false, true);
//
// One thread (the screens') uses a registry.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/sessions/I_PersonnalisationUtilisateur.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/containers/DictionnaireObjetParClasse.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TStream;

QL_RESOURCESTRING(PersonnalisationUtilisateur_RS_DeclarationPrecoceObligatoire, u"Déclaration précoce obligatoire")
QL_RESOURCESTRING(PersonnalisationUtilisateur_RS_ObjetIntrouvable, u"Objet de classe %s et de nom %s introuvable")

// The base of personalisations; each kind gives its content, its defaults
// and its stream form. Owned by a registry (created with Nouveau or
// CreerPossede, freed by its owner).
class TPersonnalisationUtilisateur : public TImplemente<TObjetInterfacable, INotifieurChangementPU> {
  QL_CLASSE(TPersonnalisationUtilisateur, TObjetInterfacable)

 public:
  // The numbers and the option are kept for the personalisation's stream.
  // An empty name stands for the class name.
  TPersonnalisationUtilisateur(uint8_t AOption, int16_t ANombre1, int16_t ANombre2, String ANom = {});

  String GetNom() const;
  uint8_t GetOption() const { return FOption; }
  int16_t GetNombre1() const { return FNombre1; }
  int16_t GetNombre2() const { return FNombre2; }
  // Set by NotifierChangement; its owner decides when the content is saved.
  bool Modifie() const { return FModifie; }

  // Resets the content to its defaults; nothing here.
  virtual void Initialiser() {}
  // Writes the content to a stream; nothing here.
  virtual void Ecrire(TStream& AFlux);
  // Reads the content from a stream: false here, where there is nothing to read.
  virtual bool Lire(TStream& AFlux);

  void NotifierChangement() override { FModifie = true; }

 private:
  int16_t FNombre1;
  int16_t FNombre2;
  String FNom;
  uint8_t FOption;
  bool FModifie = false;
};

// The registry: personalisations of the multiple classes, one per name,
// created on demand by the instantiator declared with their class, owned
// until the registry goes. Its typed lookups stay hidden: under each class
// it keeps the list of that class's personalisations.
class TPersonnalisationsUtilisateur_ : protected TDictionnaireObjetParClasse {
 protected:
  // Only CreerRegistre makes the key every registry's constructor takes,
  // so that a registry always runs its Declarer.
  class TCleCreation {
    friend class TPersonnalisationsUtilisateur_;
    TCleCreation() = default;
  };

 public:
  struct TypeInfosPUMultiple {
    TClasse ClassType = nullptr;
    std::vector<String> Masques;
    IPtr<IInstanciateurPU> Instanciateur;
  };

  // A registry of class T, constructed with AArguments, whose Declarer has run.
  template <class T, class... TArgs>
  static std::unique_ptr<T> CreerRegistre(TArgs&&... AArguments) {
    static_assert(std::is_base_of_v<TPersonnalisationsUtilisateur_, T>, "T is not a registry of personalisations");
    auto registre = std::make_unique<T>(TCleCreation{}, std::forward<TArgs>(AArguments)...);
    static_cast<TPersonnalisationsUtilisateur_*>(registre.get())->Declarer();
    return registre;
  }

  explicit TPersonnalisationsUtilisateur_(TCleCreation);
  ~TPersonnalisationsUtilisateur_() override;

  // Declares AClassType multiple. Declared again, the class keeps its
  // personalisations and the last instantiator counts.
  void DeclarerPUMultiple(TClasse AClassType, std::vector<String> AMasques, IPtr<IInstanciateurPU> AInstanciateur);
  // Adds, owned, a personalisation of a declared multiple class; raises
  // "Déclaration précoce obligatoire" for another class.
  void AjouterPUMultiple(TObjetPossede<TPersonnalisationUtilisateur> AObjet);
  // The personalisation of AClassType named by ANoms joined with "/" (case
  // counts). None for an undeclared class. When it is absent: created by the
  // class's instantiator, initialised and added when ACreerSiAbsent; else
  // none when AAccepterAbsent; else raises "Objet de classe %s et de nom %s
  // introuvable".
  TPersonnalisationUtilisateur* GetPUMultiple(TClasse AClassType, const std::vector<String>& ANoms,
                                              bool AAccepterAbsent, bool ACreerSiAbsent);
  template <class T>
  T* GetPUMultiple(const std::vector<String>& ANoms, bool AAccepterAbsent, bool ACreerSiAbsent) {
    // A personalisation listed under T is a T: its class reference is T's.
    return static_cast<T*>(GetPUMultiple(ClasseInfoDeclaree<T>(), ANoms, AAccepterAbsent, ACreerSiAbsent));
  }
  // The instantiator of AClassType's last declaration; none when undeclared.
  IPtr<IInstanciateurPU> GetInstanciateurPU(TClasse AClassType) const;
  const std::vector<TypeInfosPUMultiple>& GetInfosPUMultiples() const { return FListePUM; }

 protected:
  // Declares the registry's classes; runs once, right after construction.
  virtual void Declarer() = 0;

 private:
  struct TListePUMultiple;

  TListePUMultiple* ListeDe(TClasse AClassType) const;

  std::vector<TypeInfosPUMultiple> FListePUM;
};

// The registry the console's registries derive from.
class TPersonnalisationsUtilisateurSimple : public TPersonnalisationsUtilisateur_ {
 public:
  using TPersonnalisationsUtilisateur_::TPersonnalisationsUtilisateur_;
};

}  // namespace ql
