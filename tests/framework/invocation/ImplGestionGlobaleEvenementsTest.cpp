#include "framework/invocation/ImplGestionGlobaleEvenements.h"

#include <gtest/gtest.h>

#include "framework/objets/DictionnaireExtensions.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ImplGestionGlobaleEvenements {

QL_DECLARER_EXCEPTION(EEchecFermetureEssai, Exception)

namespace {

// A component that finds the global event manager in its dictionary.
class TComposantEssai {
 public:
  explicit TComposantEssai(const TDictionnaireExtensions& ADictionnaire)
      : FInvocateur(ADictionnaire.Get<IGestionGlobaleEvenements>(false)
                        ->GetGestionnaireInvocateurs()
                        .GetInvocateur<TNotifFermetureApplication>()) {}

  void SAbonner() { FInvocateur->AjouterAbonne(TNotifFermetureApplication::De<&TComposantEssai::SurFermeture>(this)); }
  void Notifier() { FInvocateur->Invocateur()(); }
  void SurFermeture() {
    ++Fermetures;
    if (Lever) throw EEchecFermetureEssai(u"fermeture");
  }

  int Fermetures = 0;
  bool Lever = false;

 private:
  IPtr<IInvocateurMultiple<TNotifFermetureApplication>> FInvocateur;
};

TEST(ImplGestionGlobaleEvenements, ComponentsShareOneInvokerPerEventType) {
  TDictionnaireExtensions dictionnaire;
  dictionnaire.AjouterExtension(IGestionGlobaleEvenements::IID, Creer<TGestionGlobaleEvenements>());
  TComposantEssai abonne(dictionnaire), autreAbonne(dictionnaire), notifiant(dictionnaire);
  abonne.SAbonner();
  autreAbonne.SAbonner();
  notifiant.Notifier();
  EXPECT_EQ(abonne.Fermetures, 1);
  EXPECT_EQ(autreAbonne.Fermetures, 1);

  // geiAbandonner: the first subscriber that raises stops the notification.
  abonne.Lever = true;
  EXPECT_EQ(MessageLeve<EEchecFermetureEssai>([&] { notifiant.Notifier(); }), u"fermeture");
  EXPECT_EQ(abonne.Fermetures, 2);
  EXPECT_EQ(autreAbonne.Fermetures, 1);
}

}  // namespace
}  // namespace ql::test_ImplGestionGlobaleEvenements
