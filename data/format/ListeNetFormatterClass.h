// The registry of formatter classes: a subclass fills in the writer class
// and the reader classes (tried in order); it is made through Creer, which
// stores the secret source and then runs the filling.
//
//   IPtr<IListeNetFormatterClass> liste =
//       TListeNetFormatterClass::Creer<TListeNetFormatterClassBaseBBEE>(source);
#pragma once

#include <vector>

#include "data/format/I_ListeNetFormatterClass.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TListeNetFormatterClass : public TImplemente<TObjetInterfacable, IListeNetFormatterClass> {
  QL_CLASSE(TListeNetFormatterClass, TObjetInterfacable)

 public:
  template <class T>
  static IPtr<IListeNetFormatterClass> Creer(IPtr<IInterface> ASource) {
    static_assert(std::is_base_of_v<TListeNetFormatterClass, T>);
    IPtr<T> liste = ql::Creer<T>();
    TListeNetFormatterClass& registre = *liste;
    registre.FSource = std::move(ASource);
    registre.Remplir();
    return IPtr<IListeNetFormatterClass>(liste);
  }

  TListeNetFormatterClass() : TImplemente(true) {}

  const TClasseNetFormatter* GetClasseEcrivain() override { return FClasseEcrivain; }
  const TClasseNetFormatter* GetClasseLecteurFichier(IFichierNetBase& AFichier) override;
  const TClasseNetFormatter* GetClasseLecteurFormatter(IFormatter& AFormateur, StringView AExtension) override;
  int32_t VerifierEnteteFichier(uint8_t AGenreEntete, StringView ANomFichier,
                                TypeResultatVerificationEntete& AResultat) override;
  int32_t VerifierEnteteFormatter(uint8_t AGenreEntete, IFormatter& AFormateur, StringView AExtension,
                                  TypeResultatVerificationEntete& AResultat) override;
  IPtr<IInterface> GetSourceSecret() override { return FSource; }

 protected:
  // Sets the writer class and the reader classes.
  virtual void Remplir() = 0;
  void SetClasseEcrivain(const TClasseNetFormatter& AClasse) { FClasseEcrivain = &AClasse; }
  void AjouterClasseLecteur(const TClasseNetFormatter& AClasse) { FClassesLecteurs.push_back(&AClasse); }

 private:
  IPtr<IInterface> FSource;
  const TClasseNetFormatter* FClasseEcrivain = nullptr;
  std::vector<const TClasseNetFormatter*> FClassesLecteurs;
};

// A registry whose one class both writes and reads.
template <class TClasse>
class TListeNetFormatterClassUnique : public TListeNetFormatterClass {
 protected:
  void Remplir() override {
    SetClasseEcrivain(TClasse::Classe());
    AjouterClasseLecteur(TClasse::Classe());
  }
};

}  // namespace ql
