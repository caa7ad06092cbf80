/*
 * Checks that a table row can pass between two sides whose row numbers differ. Ecrire puts the
 * serializer object and then one card into a byte vector, using the controller's tables; Lire
 * rebuilds both from those bytes with the tables of the copy. On the way TNetXiFiche replaces the
 * group's number by its Ident, then turns the Ident into the number that group has on the reading
 * side. Both helpers must handle the serializer first and the value second, because the reader
 * takes its serializer from the stream.
 */
#include "data/netbase/SerialisateurArticle.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/netbase/NetXiTrans.h"
#include "data/tables/XiCS.h"
#include "framework/base/Flux.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/MetaInfo.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/netdonnees/TableNommeeDeTest.h"

namespace ql::test_SerialisateurArticle {
namespace {

using TOctets = std::vector<uint8_t>;

struct TGroupe {
  uint32_t Ident = 0;
};
QL_ARTICLE(TGroupe, Ident)

// A card refers to a group by number; its net record by Ident.
struct TFiche {
  uint32_t Ident = 0;
  uint32_t NumeroGroupe = 0;
  String Nom;
};
QL_ARTICLE(TFiche, Ident, NumeroGroupe, Nom)

struct TFicheNet {
  uint32_t Ident = 0;
  uint32_t IdentGroupe = 0;
  String Nom;
};
QL_ARTICLE(TFicheNet, Ident, IdentGroupe, Nom)

class TXiGroupe : public TXiClientServeur<TGroupe> {
  QL_CLASSE(TXiGroupe, TXiClientServeur_)
};

class TXiFiche : public TXiClientServeur<TFiche> {
  QL_CLASSE(TXiFiche, TXiClientServeur_)
};

// The body of the cards: the group reference crosses as an Ident, a name
// "ECHEC" is refused both ways.
class TNetXiFiche : public TNetXiType<TNetXiTrans, TFiche, TFicheNet> {
  QL_CLASSE(TNetXiFiche, TNetXiTrans)

 public:
  TNetXiFiche(TXiFiche* AFiches, TXiGroupe* AGroupes)
      : TNetXiType(nullptr, nullptr, AFiches, String(u"FICHES"), nullptr, std::vector<uint32_t>{1}, 40, false,
                   TypeInfosArticle{}),
        FGroupes(AGroupes) {}

 protected:
  void JournaliserCreation(uint32_t) override {}
  void JournaliserModification(uint32_t) override {}
  void JournaliserSuppression(std::span<const uint32_t>) override {}
  // Looks up the received Ident among this side's groups. A null result means success; a lookup
  // problem is gathered in erreurs and returned rather than raised here, and the caller of Lire
  // then sees it as an exception.
  IPtr<IResultat> NetEnArticle(const TFicheNet& ANet, TFiche& AArticle) override {
    if (ANet.Nom == u"ECHEC") return Creer<TErreur>(u"lecture refusée");
    IPtr<IResultat> erreurs;
    AArticle.Ident = ANet.Ident;
    AArticle.NumeroGroupe =
        TXiClientServeur_::ResoudreIdentEnNumero(FGroupes, ANet.IdentGroupe, false, GetTable(), erreurs, false, 0);
    AArticle.Nom = ANet.Nom;
    return erreurs;
  }
  // A row number has a meaning only inside the table that gave it, so the Ident is sent in its
  // place. The "ECHEC" test comes before the lookup, so that refusal does not depend on the group
  // number.
  IPtr<IResultat> ArticleEnNet(const TFiche& AArticle, TFicheNet& ANet, uint32_t) override {
    if (AArticle.Nom == u"ECHEC") return Creer<TErreur>(u"écriture refusée");
    IPtr<IResultat> erreurs;
    ANet.Ident = AArticle.Ident;
    ANet.IdentGroupe =
        TXiClientServeur_::ResoudreNumeroEnIdent(FGroupes, AArticle.NumeroGroupe, false, *GetTable(), erreurs, false, 0);
    ANet.Nom = AArticle.Nom;
    return erreurs;
  }

 private:
  // Not owned. TCote keeps the groups alive through its own Groupes pointer.
  TXiGroupe* FGroupes;
};

// One side: its groups (Idents 1 to 3 in the given order), its cards and
// their body, reachable by name from a context.
struct TCote {
  explicit TCote(std::vector<uint32_t> AIdentsGroupes) {
    for (const uint32_t ident : AIdentsGroupes) {
      const TGroupe groupe{ident};
      Groupes->AjouterArticle(&groupe);
    }
  }
  uint32_t Groupe(uint32_t AIdent) const { return Groupes->ChercherNumeroParIdent(AIdent); }
  // Publishes the body under the name the serializer's reader searches. Without this entry a
  // reader cannot find the table that a serializer describes, which the last test relies on.
  IPtr<IContexteSerialisation> Contexte() {
    const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
    contexte->SetInterface(kNomContexteNetBase, Creer<tests::TListeCorps>(Corps.get()));
    return contexte;
  }

  IPtr<TXiGroupe> Groupes = Creer<TXiGroupe>();
  IPtr<TXiFiche> Fiches = Creer<TXiFiche>();
  // Must stay declared after Groupes and Fiches: members are initialised in declaration order, and
  // this one takes the raw pointers of both.
  TObjetPossede<TNetXiFiche> Corps = CreerPossede<TNetXiFiche>(Fiches.Get(), Groupes.Get());
};

class SerialisateurArticle : public ::testing::Test {
 protected:
  // The serializer and the card written by the controller.
  TOctets Ecrire(const TFiche& AFiche) {
    TMemoryStream flux;
    const IPtr<IContexteSerialisation> contexte = FControleur.Contexte();
    TFormateurBinaireLocal formateur(flux, contexte);
    const IPtr<ISerialisateurParametre> serialiseur = Creer<TSerialisateurArticle>(FControleur.Fiches.Get());
    formateur.EcrireObjet(IPtr<IInterface>(serialiseur), TFSTout::Classe());
    TConteneurParametre* conteneur = serialiseur->CreerConteneur(u"P");
    serialiseur->CopierValeur(&AFiche, conteneur->GetAdresseValeur(), false);
    // A refused conversion raises out of Ecrire(conteneur, ...). The container is released on that
    // path too, then the exception goes on unchanged so that the tests can compare its message.
    try {
      serialiseur->Ecrire(conteneur, formateur, TFSTout::Classe(), false);
    } catch (...) {
      serialiseur->LibererConteneur(conteneur, true);
      throw;
    }
    serialiseur->LibererConteneur(conteneur, true);
    // The bytes are copied out because the stream and its memory end with this function.
    return TOctets(flux.Memory(), flux.Memory() + flux.GetSize());
  }

  TFiche Lire(const TOctets& AOctets) {
    TFluxLectureOctets flux(AOctets.data(), static_cast<int64_t>(AOctets.size()));
    const IPtr<IContexteSerialisation> contexte = FCopie.Contexte();
    TFormateurBinaireLocal formateur(flux, contexte);
    // The serializer comes from the stream, not from the test. The check just below shows that it
    // was bound to the copy's own table, although the controller's serializer was written.
    const IPtr<ISerialisateurParametre> lu =
        Interroger<ISerialisateurParametre>(formateur.LireObjet(TFSTout::Classe()));
    EXPECT_EQ(dynamic_cast<TSerialisateurArticle*>(lu.Get())->GetTable(), FCopie.Fiches.Get());
    EXPECT_EQ(lu->Taille(), static_cast<int32_t>(sizeof(TFiche)));
    TConteneurParametre* conteneur = lu->CreerConteneur(u"P");
    TFiche fiche;
    try {
      lu->Lire(conteneur, formateur, TFSTout::Classe(), false);
      // The card is copied before the container is released, since the value, with its string,
      // lives in the container.
      fiche = *static_cast<TFiche*>(conteneur->GetAdresseValeur());
    } catch (...) {
      lu->LibererConteneur(conteneur, true);
      throw;
    }
    lu->LibererConteneur(conteneur, true);
    // Reading must use up the stream exactly; leftover bytes would mean that writer and reader
    // disagree on the format.
    EXPECT_EQ(flux.GetPosition(), flux.GetSize());
    return fiche;
  }

  TCote FControleur{{1, 2, 3}};
  // The same Idents in another order, after an extra one. Ident 2 is added second on the
  // controller but third here, so its number differs between the two sides.
  TCote FCopie{{9, 3, 2, 1}};
};

TEST_F(SerialisateurArticle, AnArticleCrossesWithItsReferencesAsIdents) {
  const TFiche fiche{5, FControleur.Groupe(2), u"Dupont"};
  const TFiche lue = Lire(Ecrire(fiche));
  EXPECT_EQ(lue.Ident, 5u);
  EXPECT_EQ(lue.NumeroGroupe, FCopie.Groupe(2));
  // Guards the test itself: if both sides gave the group the same number, a number sent
  // untranslated would also pass the check above.
  EXPECT_NE(lue.NumeroGroupe, fiche.NumeroGroupe);
  EXPECT_EQ(lue.Nom, u"Dupont");
  // No reference travels as 0.
  EXPECT_EQ(Lire(Ecrire(TFiche{6, 0, u"Sans"})).NumeroGroupe, 0u);
}

TEST_F(SerialisateurArticle, AConversionErrorFailsTheCall) {
  // The two messages differ by origin. An error returned by the body for the card itself keeps its
  // own text, while a reference that cannot be resolved is reported under a general text ending
  // with the table's class name.
  EXPECT_EQ(MessageLeve([&] { Ecrire(TFiche{5, 1, u"ECHEC"}); }), u"écriture refusée");
  // A reference the writer cannot translate.
  EXPECT_EQ(MessageLeve([&] { Ecrire(TFiche{5, 77, u"X"}); }), u"Erreur conversion sérialisation TXiFiche");
  // A group the copy lacks.
  FCopie.Groupes->SupprimerArticle(FCopie.Groupe(3));
  // The controller still has group 3, so the writing succeeds and the error comes from the reading
  // half, as the word "désérialisation" in the expected text confirms.
  EXPECT_EQ(MessageLeve([&] { Lire(Ecrire(TFiche{5, FControleur.Groupe(3), u"X"})); }),
            u"Erreur conversion désérialisation TXiFiche");
}

TEST_F(SerialisateurArticle, AReaderWithoutTheTableRefusesTheDescription) {
  const TOctets octets = Ecrire(TFiche{5, 0, u"X"});
  TFluxLectureOctets flux(octets.data(), static_cast<int64_t>(octets.size()));
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  TFormateurBinaireLocal formateur(flux, contexte);
  // The context is empty, so the failure comes while the serializer object itself is read, before
  // the card's value is reached.
  EXPECT_THROW(formateur.LireObjet(TFSTout::Classe()), Exception);
}

}  // namespace
}  // namespace ql::test_SerialisateurArticle
