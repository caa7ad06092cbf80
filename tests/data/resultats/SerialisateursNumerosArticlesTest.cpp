/*
 * Checks that an article's number, which has a meaning only in its own table, crosses to another
 * copy as an Ident and arrives as that copy's number. The first fixture covers the two static
 * conversions of the tables and the errors they gather. The second writes with FGroupes and reads
 * with FCopie: the serializer goes first, naming its table, and the value follows through a
 * container that its creator must release, also when the conversion raises. Other tests there
 * compare this with a conversion in place, and pick the table by a kind.
 */
#include "data/resultats/SerialisateursNumerosArticles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/tables/XiCS.h"
#include "framework/base/Flux.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/MetaInfo.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/netdonnees/TableNommeeDeTest.h"

namespace ql::test_SerialisateursNumerosArticles {
namespace {

using tests::TCorpsTableEssai;
using tests::TListeCorps;
using tests::TPersistanceNommee;
using TOctets = std::vector<uint8_t>;

struct TGroupe {
  uint32_t Ident = 0;
  int32_t Valeur = 0;
};
QL_ARTICLE(TGroupe, Ident, Valeur)

class TXiGroupe : public TXiClientServeur<TGroupe> {
  QL_CLASSE(TXiGroupe, TXiClientServeur_)
};

// A class of its own for the source of the conversion, so that the messages show which table they
// name: the title names the source, the line under it the table searched.
class TXiAutreGroupe : public TXiClientServeur<TGroupe> {
  QL_CLASSE(TXiAutreGroupe, TXiClientServeur_)
};

uint32_t AjouterGroupe(TXiClientServeur_& ATable, uint32_t AIdent) {
  const TGroupe groupe{AIdent, 0};
  return ATable.AjouterArticle(&groupe);
}

// ---- Reference resolution ----

struct TCasResolution {
  const char* Nom;
  bool AvecTable;    // the table exists
  uint32_t Valeur;   // Ident or number asked
  // When true, 0 is an error; otherwise it passes as 0 without one.
  bool ZeroRefuse;
  // A failure then goes unrecorded, and the default value is answered instead of 0.
  bool Tolere;
  uint32_t Attendu;  // the answer (the default value is 77)
  const char16_t* Erreur;  // the text recorded, none when nothing is
};

class ResolutionReferencesXi : public ::testing::Test {
 protected:
  // Ident 40 gets the number 1: the two differ, so an answer left unconverted cannot pass.
  ResolutionReferencesXi() { EXPECT_EQ(AjouterGroupe(*FGroupes, 40), 1u); }
  IPtr<TXiGroupe> FGroupes = Creer<TXiGroupe>();
  IPtr<TXiAutreGroupe> FSource = Creer<TXiAutreGroupe>();
};

TEST_F(ResolutionReferencesXi, IdentToNumber) {
  // A refused value answers 0 and leaves an error; with the tolerance it answers 77 and leaves
  // none. A missing table counts as a refusal as well.
  const TCasResolution cas[] = {
      {"found", true, 40, true, false, 1, nullptr},
      {"zero allowed", true, 0, false, false, 0, nullptr},
      {"zero refused", true, 0, true, false, 0, u"Article inexistant TXiGroupe - IDENT = 0"},
      {"zero refused, tolerated", true, 0, true, true, 77, nullptr},
      {"unknown", true, 41, false, false, 0, u"Article inexistant TXiGroupe - IDENT = 41"},
      {"unknown, tolerated", true, 41, false, true, 77, nullptr},
      {"no table", false, 40, false, false, 0, u"Table inexistante - IDENT = 40"},
  };
  for (const TCasResolution& c : cas) {
    SCOPED_TRACE(c.Nom);
    IPtr<IResultat> erreurs;
    EXPECT_EQ(TXiClientServeur_::ResoudreIdentEnNumero(c.AvecTable ? FGroupes.Get() : nullptr, c.Valeur, c.ZeroRefuse,
                                                       FSource.Get(), erreurs, c.Tolere, 77),
              c.Attendu);
    if (c.Erreur == nullptr) {
      EXPECT_FALSE(erreurs);
      continue;
    }
    ASSERT_TRUE(erreurs);
    EXPECT_EQ(erreurs->GetTexte(), u"Erreur conversion désérialisation TXiAutreGroupe");
    ASSERT_EQ(erreurs->NombreSousResultats(), 1);
    EXPECT_TRUE(erreurs->GetSousResultats()[0]->EstErreur());
    EXPECT_EQ(erreurs->GetSousResultats()[0]->GetTexte(), c.Erreur);
  }
}

TEST_F(ResolutionReferencesXi, NumberToIdent) {
  // The same rules the other way: number 1 answers Ident 40, and number 9 has no article. The
  // tolerance covers a missing table too.
  const TCasResolution cas[] = {
      {"found", true, 1, true, false, 40, nullptr},
      {"zero allowed", true, 0, false, false, 0, nullptr},
      {"zero refused", true, 0, true, false, 0, u"Article inexistant TXiGroupe - Numero = 0"},
      {"no article", true, 9, false, false, 0, u"Article inexistant TXiGroupe - Numero = 9"},
      {"no table", false, 2, false, false, 0, u"Table inexistante - Numero = 2"},
      {"no table, tolerated", false, 2, false, true, 77, nullptr},
  };
  for (const TCasResolution& c : cas) {
    SCOPED_TRACE(c.Nom);
    IPtr<IResultat> erreurs;
    EXPECT_EQ(TXiClientServeur_::ResoudreNumeroEnIdent(c.AvecTable ? FGroupes.Get() : nullptr, c.Valeur, c.ZeroRefuse,
                                                       *FSource, erreurs, c.Tolere, 77),
              c.Attendu);
    if (c.Erreur == nullptr) {
      EXPECT_FALSE(erreurs);
      continue;
    }
    ASSERT_TRUE(erreurs);
    EXPECT_EQ(erreurs->GetTexte(), u"Erreur conversion sérialisation TXiAutreGroupe");
    ASSERT_EQ(erreurs->NombreSousResultats(), 1);
    EXPECT_EQ(erreurs->GetSousResultats()[0]->GetTexte(), c.Erreur);
  }
}

TEST_F(ResolutionReferencesXi, ErrorsOfOneConversionGoUnderOneTitle) {
  IPtr<IResultat> erreurs;
  // The source is null, hence a title that names no table.
  TXiClientServeur_::ResoudreIdentEnNumero(FGroupes.Get(), 5, false, nullptr, erreurs, false, 0);
  // Given the result of the first call, this one adds to it instead of starting another, so both
  // errors keep their order.
  TXiClientServeur_::ResoudreIdentEnNumero(nullptr, 6, false, nullptr, erreurs, false, 0);
  ASSERT_TRUE(erreurs);
  EXPECT_EQ(erreurs->GetTexte(), u"Table obsolète et supprimée");
  ASSERT_EQ(erreurs->NombreSousResultats(), 2);
  EXPECT_EQ(erreurs->GetSousResultats()[1]->GetTexte(), u"Table inexistante - IDENT = 6");
}

// ---- Numbers crossing between two copies ----

// The controller's groups (Idents 1 to 3, named "GROUPES" in the file) and
// a copy holding the same articles at other numbers.
class NumerosEntreCopies : public ::testing::Test {
 protected:
  NumerosEntreCopies() {
    for (uint32_t ident : {1u, 2u, 3u}) FNumeros.push_back(AjouterGroupe(*FGroupes, ident));
    // Ident 1 comes first in FGroupes and fourth here, Ident 2 second there and third here, so the
    // two tables disagree on the numbers compared.
    for (uint32_t ident : {50u, 3u, 2u, 1u}) AjouterGroupe(*FCopie, ident);
    // This name is written in place of the table; FCorps carries the same one for FCopie, and the
    // reader matches the two.
    FGroupes->SetPersistance(Creer<TPersistanceNommee>(u"GROUPES"));
  }

  // The serializer and a value written by the controller.
  TOctets Ecrire(const IPtr<ISerialisateurParametre>& ASerialisateur,
                 const std::function<void(TConteneurParametre*)>& ARemplir) {
    TMemoryStream flux;
    const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
    TFormateurBinaireLocal formateur(flux, contexte);
    // The serializer precedes its value, and Lire takes them in the same order.
    formateur.EcrireObjet(IPtr<IInterface>(ASerialisateur), TFSTout::Classe());
    TConteneurParametre* conteneur = ASerialisateur->CreerConteneur(u"P");
    ARemplir(conteneur);
    try {
      ASerialisateur->Ecrire(conteneur, formateur, TFSTout::Classe(), false);
    } catch (...) {
      // The container is a raw pointer that has to be given back by hand, and some tests expect
      // Ecrire to raise, so it is released before the exception goes on.
      ASerialisateur->LibererConteneur(conteneur, true);
      throw;
    }
    ASerialisateur->LibererConteneur(conteneur, true);
    return TOctets(flux.Memory(), flux.Memory() + flux.GetSize());
  }

  // Reads the serializer in the copy's base, then the value (its 4 bytes)
  // through it.
  uint32_t Lire(const TOctets& AOctets, IPtr<ISerialisateurParametre>* ALu = nullptr) {
    TFluxLectureOctets flux(AOctets.data(), static_cast<int64_t>(AOctets.size()));
    const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
    // Needed before LireObjet, where the serializer read back finds its table by name: this makes
    // it hold FCopie, not FGroupes.
    contexte->SetInterface(kNomContexteNetBase, Creer<TListeCorps>(FCorps.get()));
    TFormateurBinaireLocal formateur(flux, contexte);
    const IPtr<ISerialisateurParametre> lu =
        Interroger<ISerialisateurParametre>(formateur.LireObjet(TFSTout::Classe()));
    if (ALu != nullptr) *ALu = lu;
    TConteneurParametre* conteneur = lu->CreerConteneur(u"P");
    uint32_t numero = 0;
    try {
      lu->Lire(conteneur, formateur, TFSTout::Classe(), false);
      std::memcpy(&numero, conteneur->GetAdresseValeur(), sizeof(numero));
    } catch (...) {
      lu->LibererConteneur(conteneur, true);
      throw;
    }
    lu->LibererConteneur(conteneur, true);
    EXPECT_EQ(flux.GetPosition(), flux.GetSize());
    return numero;
  }

  static std::function<void(TConteneurParametre*)> Numero(uint32_t ANumero) {
    // The number is captured by value because the function returned outlives the parameter.
    return [ANumero](TConteneurParametre* AConteneur) {
      std::memcpy(AConteneur->GetAdresseValeur(), &ANumero, sizeof(ANumero));
    };
  }

  IPtr<TXiGroupe> FGroupes = Creer<TXiGroupe>();
  IPtr<TXiGroupe> FCopie = Creer<TXiGroupe>();
  TObjetPossede<TCorpsTableEssai> FCorps = CreerPossede<TCorpsTableEssai>(u"GROUPES", FCopie.Get());
  std::vector<uint32_t> FNumeros;
};

TEST_F(NumerosEntreCopies, ANumberTravelsAsItsIdentAndComesBackAsTheCopysNumber) {
  const IPtr<ISerialisateurParametre> serialiseur = Creer<TSerialisateurNumeroArticle>(FGroupes.Get());
  const TOctets octets = Ecrire(serialiseur, Numero(FNumeros[1]));
  // The value is the Ident 2, never the number.
  ASSERT_GE(octets.size(), 4u);
  EXPECT_EQ(TOctets(octets.end() - 4, octets.end()), (TOctets{2, 0, 0, 0}));
  IPtr<ISerialisateurParametre> lu;
  // FCopie holds Ident 2 at its third place, so the number read differs from the one written; the
  // next line makes sure of it.
  EXPECT_EQ(Lire(octets, &lu), FCopie->ChercherNumeroParIdent(2));
  EXPECT_NE(FCopie->ChercherNumeroParIdent(2), FNumeros[1]);
  EXPECT_EQ(dynamic_cast<TSerialisateurNumeroArticle*>(lu.Get())->GetTable(), FCopie.Get());
  EXPECT_EQ(lu->Taille(), 4);

  // 0 travels as the Ident 0 and comes back as 0.
  EXPECT_EQ(Lire(Ecrire(serialiseur, Numero(0))), 0u);
}

TEST_F(NumerosEntreCopies, AMissingArticleFailsTheCallOnEitherSide) {
  const IPtr<ISerialisateurParametre> serialiseur = Creer<TSerialisateurNumeroArticle>(FGroupes.Get());
  EXPECT_THROW(Ecrire(serialiseur, Numero(99)), EExceptionArticleInexistant);
  // The copy lacks the Ident 3 once deleted there.
  const TOctets octets = Ecrire(serialiseur, Numero(FNumeros[2]));
  // The bytes are already written, so the refusal can only come from the reader.
  FCopie->SupprimerArticle(FCopie->ChercherNumeroParIdent(3));
  EXPECT_THROW(Lire(octets), EExceptionArticleInexistant);
}

// What one conversion gave: the bytes written or the number read, and the
// message raised, if any.
struct TTraceConversion {
  TOctets Octets;
  uint32_t Numero = 0;
  String Erreur;
  bool operator==(const TTraceConversion&) const = default;
};

// Turns a raised message into data to compare. Octets and Numero keep what the conversion had put
// there before it raised.
TTraceConversion Tracer(const std::function<void(TTraceConversion&)>& AConversion) {
  TTraceConversion trace;
  try {
    AConversion(trace);
  } catch (const Exception& e) {
    trace.Erreur = e.Message();
  }
  return trace;
}

// A call marshalled without containers converts the number in place: the
// same bytes written, the same number read back, the same refusals (a
// number without article, an Ident without article, a number or an Ident
// without table) as through a container.
TEST_F(NumerosEntreCopies, TheConversionInPlaceIsTheContainersOne) {
  const IPtr<TSerialisateurNumeroArticle> avecTable = Creer<TSerialisateurNumeroArticle>(FGroupes.Get());
  const IPtr<TSerialisateurNumeroArticle> sansTable =
      Creer<TSerialisateurNumeroArticle>(static_cast<TXiClientServeur_*>(nullptr));
  // Writes AValeur, in place or from a container.
  const auto ecrire = [](TSerialisateurNumeroArticle& ASerialiseur, uint32_t AValeur, bool AEnPlace) {
    return Tracer([&](TTraceConversion& ATrace) {
      TMemoryStream flux;
      TFormateurBinaireLocal formateur(flux, Creer<TContexteSerialisation>());
      if (AEnPlace) {
        ASerialiseur.EcrireValeurConvertie(&AValeur, formateur);
      } else {
        TConteneurParametre* conteneur = ASerialiseur.CreerConteneur(u"P");
        std::memcpy(conteneur->GetAdresseValeur(), &AValeur, sizeof(AValeur));
        try {
          ASerialiseur.Ecrire(conteneur, formateur, TFSTout::Classe(), false);
        } catch (...) {
          ASerialiseur.LibererConteneur(conteneur, true);
          throw;
        }
        ASerialiseur.LibererConteneur(conteneur, true);
      }
      // Reached only on success, so a refused writing leaves no bytes in the trace either way.
      ATrace.Octets.assign(flux.Memory(), flux.Memory() + flux.GetSize());
    });
  };
  // Reads the Ident AValeur, in place or into a container.
  const auto lire = [](TSerialisateurNumeroArticle& ASerialiseur, uint32_t AValeur, bool AEnPlace) {
    return Tracer([&](TTraceConversion& ATrace) {
      // The stream is laid over AValeur itself, 4 bytes read as an Ident. The parameter lasts long
      // enough because Tracer runs the function at once.
      TFluxLectureOctets flux(reinterpret_cast<const uint8_t*>(&AValeur), sizeof(AValeur));
      TFormateurBinaireLocal formateur(flux, Creer<TContexteSerialisation>());
      if (AEnPlace) {
        // Numero is given directly, so the comparison also demands that a refused Ident leaves it
        // at 0, as the container's way does by copying only after success.
        ASerialiseur.LireValeurConvertie(&ATrace.Numero, formateur);
        return;
      }
      TConteneurParametre* conteneur = ASerialiseur.CreerConteneur(u"P");
      try {
        ASerialiseur.Lire(conteneur, formateur, TFSTout::Classe(), false);
        std::memcpy(&ATrace.Numero, conteneur->GetAdresseValeur(), sizeof(ATrace.Numero));
      } catch (...) {
        ASerialiseur.LibererConteneur(conteneur, true);
        throw;
      }
      ASerialiseur.LibererConteneur(conteneur, true);
    });
  };
  for (TSerialisateurNumeroArticle* serialiseur : {avecTable.Get(), sansTable.Get()}) {
    // Each value serves twice, as a number to write and as an Ident to read: 0, some that exist,
    // and 99, which exists in neither role.
    for (const uint32_t valeur : {0u, FNumeros[0], FNumeros[2], 2u, 3u, 99u}) {
      SCOPED_TRACE(testing::Message() << (serialiseur == sansTable.Get()) << " " << valeur);
      EXPECT_EQ(ecrire(*serialiseur, valeur, true), ecrire(*serialiseur, valeur, false));
      EXPECT_EQ(lire(*serialiseur, valeur, true), lire(*serialiseur, valeur, false));
    }
  }
  // The equalities above would hold if both ways were wrong alike, so these lines fix the results
  // themselves: Ident 2 gives the second number, and the third number gives the bytes 3, 0, 0, 0.
  EXPECT_EQ(lire(*avecTable, 2, true), (TTraceConversion{{}, FNumeros[1], {}}));
  EXPECT_EQ(ecrire(*avecTable, FNumeros[2], true), (TTraceConversion{{3, 0, 0, 0}, 0, {}}));
  EXPECT_NE(lire(*avecTable, 99, true).Erreur.find(u"Article inexistant"), String::npos);
  EXPECT_NE(ecrire(*avecTable, 99, true).Erreur.find(u"Article inexistant"), String::npos);
  EXPECT_NE(ecrire(*sansTable, 2, true).Erreur, u"");
}

TEST_F(NumerosEntreCopies, AKindPicksTheTableAndAKindWithoutTablePassesTheValue) {
  const IPtr<ISerialisateurParametre> genre = Creer<TSerialisateurParametreRaw>(1, -1);
  const IPtr<ISerialisateurParametre> serialiseur =
      Creer<TSerialisateurNumeroEtGenreArticle>(std::vector<TXiClientServeur_*>{FGroupes.Get(), nullptr});
  // Ecrire releases the value's container alone. The kinds' containers are kept here because they
  // have to last through the writing, and are released at the end by the serializer that made
  // them.
  std::vector<TConteneurParametre*> conteneursGenre;
  auto coupler = [&](uint8_t AGenre, uint32_t ANumero) {
    // AGenre and ANumero are copied, as they end with the call to coupler while the function runs
    // later; genre and the list are reached by reference.
    return [&, AGenre, ANumero](TConteneurParametre* AConteneur) {
      Numero(ANumero)(AConteneur);
      TConteneurParametre* conteneurGenre = genre->CreerConteneur(u"G");
      *static_cast<uint8_t*>(conteneurGenre->GetAdresseValeur()) = AGenre;
      // This link is how the value's serializer finds the kind that picks the table.
      AConteneur->CouplerAvec(conteneurGenre);
      conteneursGenre.push_back(conteneurGenre);
    };
  };
  const TOctets avecTable = Ecrire(serialiseur, coupler(0, FNumeros[0]));
  // The kind 0 on one byte, then Ident 1 on four. The kind travels with the value, so Lire couples
  // no container.
  EXPECT_EQ(TOctets(avecTable.end() - 5, avecTable.end()), (TOctets{0, 1, 0, 0, 0}));
  IPtr<ISerialisateurParametre> lu;
  EXPECT_EQ(Lire(avecTable, &lu), FCopie->ChercherNumeroParIdent(1));
  // The empty place comes back too: a kind is an index into this list, and dropping a null would
  // shift the kinds after it.
  EXPECT_EQ(dynamic_cast<TSerialisateurNumeroEtGenreArticle*>(lu.Get())->GetTables(),
            (std::vector<TXiClientServeur_*>{FCopie.Get(), nullptr}));

  // Kind 1 has no table, kind 7 is past the tables: the value is unchanged.
  for (const uint8_t kind : {uint8_t{1}, uint8_t{7}}) {
    const TOctets sansTable = Ecrire(serialiseur, coupler(kind, 123456));
    // 123456 is 0x0001E240, so its bytes, lowest first, are 40 E2 01 00.
    EXPECT_EQ(TOctets(sansTable.end() - 5, sansTable.end()), (TOctets{kind, 0x40, 0xE2, 0x01, 0}));
    EXPECT_EQ(Lire(sansTable), 123456u);
  }
  for (TConteneurParametre* conteneur : conteneursGenre) genre->LibererConteneur(conteneur, true);
}

TEST_F(NumerosEntreCopies, AHostileCountOfKindsIsRefused) {
  const IPtr<ISerialisateurParametre> serialiseur =
      Creer<TSerialisateurNumeroEtGenreArticle>(std::vector<TXiClientServeur_*>{FGroupes.Get()});
  TMemoryStream flux;
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  TFormateurBinaireLocal formateur(flux, contexte);
  formateur.EcrireObjet(IPtr<IInterface>(serialiseur), TFSTout::Classe());
  TOctets octets(flux.Memory(), flux.Memory() + flux.GetSize());
  // The count comes right before the length of the one name "GROUPES".
  const std::string nom = "GROUPES";
  const auto trouve = std::search(octets.begin(), octets.end(), nom.begin(), nom.end());
  ASSERT_NE(trouve, octets.end());
  // The count starts 8 bytes before the name: 4 for itself, then 4 for the name's length. The next
  // line confirms it, as the list has one table.
  const size_t positionNombre = static_cast<size_t>(trouve - octets.begin()) - 8;
  ASSERT_EQ(octets[positionNombre], 1);
  // 257 is one more than a kind of one byte can tell apart.
  for (const int32_t nombre : {-1, 257, 0x7FFFFFFF}) {
    SCOPED_TRACE(nombre);
    std::memcpy(&octets[positionNombre], &nombre, 4);
    TFluxLectureOctets lecture(octets.data(), static_cast<int64_t>(octets.size()));
    TFormateurBinaireLocal lecteur(lecture, contexte);
    EXPECT_ANY_THROW(lecteur.LireObjet(TFSTout::Classe()));
  }
}

}  // namespace
}  // namespace ql::test_SerialisateursNumerosArticles
