#include "controller/messagerie/GestionnaireEnvoiCourriersHtmlAsync.h"

#include <gtest/gtest.h>

#include "tests/commun/JournalMemoire.h"

namespace ql::test_GestionnaireEnvoiCourriersHtmlAsync {
namespace {

TEST(GestionnaireEnvoiCourriersHtmlAsync, JournalsOneLinePerMailWithRecipientsAndSubjectButNeverTheBody) {
  const IPtr<tests::TJournalMemoire> journal = Creer<tests::TJournalMemoire>();
  const IPtr<IGestionnaireEnvoiCourriersHtmlAsync> envoi = Creer<TGestionnaireEnvoiCourriersHtmlAsync>(journal);
  auto lot = std::make_unique<TEnvoiCourriersHtml>(u"VELMORA");
  TCourrierHtml& premier = lot->AjouterCourrier();
  premier.AjouterDestinatairesDeGenre(TCourrierHtml::ConstruireNomsEtAdressesEMail(u"", u"", u"a@x.fr;\"B\"<b@x.fr>"),
                                      gdeDirect);
  premier.AjouterDestinatairesDeGenre(TCourrierHtml::ConstruireNomsEtAdressesEMail(u"", u"", u"c@x.fr"), gdeEnCopie);
  premier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", u"e@x.fr"), gdeEnCopieCachee);
  premier.FObjet = u"Votre code";
  premier.SetContenuHtml(u"<p>Code secret 734562</p>");
  TCourrierHtml& second = lot->AjouterCourrier();
  second.AjouterDestinatairesDeGenre(TCourrierHtml::ConstruireNomsEtAdressesEMail(u"", u"", u"d@x.fr"), gdeDirect);
  second.FObjet = u"Deux\r\nlignes";
  envoi->EnvoyerCourriers(std::move(lot));
  envoi->EnvoyerCourriers(nullptr);

  ASSERT_EQ(journal->Lignes.size(), 2u);
  EXPECT_EQ(journal->Lignes[0],
            u"Courrier à a@x.fr, b@x.fr, c@x.fr, e@x.fr \"Votre code\" non envoyé (aucune méthode d'envoi pour l'instant)");
  EXPECT_EQ(journal->Lignes[1],
            u"Courrier à d@x.fr \"Deux  lignes\" non envoyé (aucune méthode d'envoi pour l'instant)");
  for (const String& ligne : journal->Lignes) EXPECT_EQ(ligne.find(u"734562"), String::npos);
}

}  // namespace
}  // namespace ql::test_GestionnaireEnvoiCourriersHtmlAsync
