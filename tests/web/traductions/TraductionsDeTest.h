// Test helpers of the translations script: an application information, the
// same registered as the process's for the life of an object (the update
// messages read the process's), and a root block whose own keys a function
// writes.
//
//   TInformationApplicationEnregistree information;
//   TCacheTraductionHttp cache([&] {
//     return std::make_unique<TBlocRacineDeTest>(information.Information, [](TBlocRacineDeTest& ABloc) {
//       ABloc.AjouterTraduction(u"cle", u"valeur");
//     });
//   });
#pragma once

#include <functional>
#include <utility>

#include "framework/application/InformationApplication.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "web/traductions/TraductionHttp.h"

namespace ql::test {

inline IPtr<IInformationApplication> InformationTraductionsDeTest() {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({3, 2, 0, 17}), win64,
                                        FRANCE, seAucune);
}

class TInformationApplicationEnregistree {
 public:
  TInformationApplicationEnregistree() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IInformationApplication::IID,
                                                                                 Information);
  }
  ~TInformationApplicationEnregistree() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IInformationApplication::IID);
  }
  TInformationApplicationEnregistree(const TInformationApplicationEnregistree&) = delete;
  TInformationApplicationEnregistree& operator=(const TInformationApplicationEnregistree&) = delete;

  const IPtr<IInformationApplication> Information = InformationTraductionsDeTest();
};

class TBlocRacineDeTest final : public TBlocTraductionRacineHttp {
 public:
  using TCles = std::function<void(TBlocRacineDeTest&)>;
  TBlocRacineDeTest(IPtr<IInformationApplication> AInformation, TCles ACles = nullptr)
      : TBlocTraductionRacineHttp(std::move(AInformation)), FCles(std::move(ACles)) {}

  using TBlocTraductionHttp::AjouterBloc;
  using TBlocTraductionHttp::AjouterTraduction;
  using TBlocTraductionHttp::AjouterTraductionRessourceHtml;
  using TBlocTraductionHttp::AjouterTraductionTableau;
  const String& NomEspace() const { return FNomEspace; }
  uint8_t Espace() const { return FEspace; }

 protected:
  void ConstruireTraductions() override {
    if (FCles) FCles(*this);
  }

 private:
  TCles FCles;
};

}  // namespace ql::test
