#include "framework/invocation/serialiseurs/SerialisateurParametreTableauDynamique.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/base/ChaineRessource.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/base/TypeInfo.h"
#include "framework/invocation/serialiseurs/CreerSerialisateurParametre.h"
#include "framework/invocation/serialiseurs/DepotOctetsPartages.h"
#include "framework/invocation/serialiseurs/FluxOctetsPartages.h"
#include "framework/invocation/serialiseurs/OctetsPartages.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "tests/commun/MessageLeve.h"
#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

namespace ql::test_SerialisateurParametreTableauDynamique {
namespace {

using test::Int32LE;
using test::LireOctets;
using test::OctetsEcrits;
using test::TConteneurTenu;

IPtr<TSerialisateurParametreTableauDynamique> TableauDe(const IPtr<ISerialisateurParametre>& AElement) {
  IPtr<TSerialisateurParametreTableauDynamique> tableau = Creer<TSerialisateurParametreTableauDynamique>(true);
  tableau->DefinirSerialisateurElements(AElement);
  return tableau;
}

std::vector<uint8_t> Concatener(std::initializer_list<std::vector<uint8_t>> AParties) {
  std::vector<uint8_t> octets;
  for (const auto& partie : AParties) octets.insert(octets.end(), partie.begin(), partie.end());
  return octets;
}

TEST(SerialisateurParametreTableauDynamique, WritesTheCountThenTheElementsAndReadsThemBack) {
  IPtr<TSerialisateurParametreTableauDynamique> tableau = TableauDe(Creer<TSerialisateurParametreRaw>(4, 4));
  void* valeur = tableau->AllouerTableau(3);
  for (int32_t i = 0; i < 3; ++i) static_cast<int32_t*>(valeur)[i] = 10 * (i + 1);
  const std::vector<uint8_t> octets = OctetsEcrits(tableau, &valeur);
  EXPECT_EQ(octets, Concatener({Int32LE(3), Int32LE(10), Int32LE(20), Int32LE(30)}));
  tableau->LibererValeur(&valeur, true);
  EXPECT_EQ(valeur, nullptr);

  TConteneurTenu conteneur(tableau);
  LireOctets(tableau, conteneur.Get(), octets);
  void* lu = conteneur.Comme<void*>();
  ASSERT_EQ(NombreElementsTableauDynamique(lu), 3);
  EXPECT_EQ(EnTeteTableauDynamique(lu)->CompteurReferences, 1);
  EXPECT_EQ(static_cast<int32_t*>(lu)[2], 30);
}

// Elements wider in memory than on the wire: only their useful bytes travel,
// and the padding reads back as zeros.
TEST(SerialisateurParametreTableauDynamique, PaddedElementsTravelAsTheirUsefulBytesOnly) {
  IPtr<TSerialisateurParametreTableauDynamique> tableau = TableauDe(Creer<TSerialisateurParametreRaw>(3, 1));
  void* valeur = tableau->AllouerTableau(2);
  static_cast<uint32_t*>(valeur)[0] = 0xFF030201;
  static_cast<uint32_t*>(valeur)[1] = 0xFF060504;
  const std::vector<uint8_t> octets = OctetsEcrits(tableau, &valeur);
  EXPECT_EQ(octets, Concatener({Int32LE(2), {1, 2, 3, 4, 5, 6}}));
  tableau->LibererValeur(&valeur, true);

  TConteneurTenu conteneur(tableau);
  LireOctets(tableau, conteneur.Get(), octets);
  void* lu = conteneur.Comme<void*>();
  ASSERT_EQ(NombreElementsTableauDynamique(lu), 2);
  EXPECT_EQ(static_cast<uint32_t*>(lu)[0], 0x00030201u);
  EXPECT_EQ(static_cast<uint32_t*>(lu)[1], 0x00060504u);
}

TEST(SerialisateurParametreTableauDynamique, AnEmptyArrayTravelsAsCountZeroAndReadsAsNil) {
  IPtr<TSerialisateurParametreTableauDynamique> tableau = TableauDe(Creer<TSerialisateurParametreRaw>(4, 4));
  void* vide = nullptr;
  EXPECT_EQ(OctetsEcrits(tableau, &vide), Int32LE(0));
  TConteneurTenu conteneur(tableau);
  LireOctets(tableau, conteneur.Get(), Int32LE(0));
  EXPECT_EQ(conteneur.Comme<void*>(), nullptr);
}

TEST(SerialisateurParametreTableauDynamique, ImpossibleCountsAreRefusedBeforeAllocation) {
  IPtr<TSerialisateurParametreTableauDynamique> tableau = TableauDe(Creer<TSerialisateurParametreRaw>(4, 4));
  // Negative; beyond the bytes of the stream; and 0x40000001 * 4, which a
  // 32-bit product would wrap to 4.
  for (int32_t nombre : {-1, 9, 0x40000001, 0x7FFFFFFF}) {
    TConteneurTenu conteneur(tableau);
    try {
      LireOctets(tableau, conteneur.Get(), Concatener({Int32LE(nombre), Int32LE(1)}));
      ADD_FAILURE() << nombre;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux)) << nombre;
    }
    EXPECT_EQ(conteneur.Comme<void*>(), nullptr);
  }
  // Four elements of 4 bytes fit in four times an 8-byte stream... but only
  // one element is there to read.
  TConteneurTenu conteneur(tableau);
  EXPECT_ANY_THROW(LireOctets(tableau, conteneur.Get(), Concatener({Int32LE(4), Int32LE(1)})));
  EXPECT_EQ(conteneur.Comme<void*>(), nullptr);
}

// Bytes read over a value whose block holds as many: the block is read
// over only while the value alone holds it. A block someone else holds too
// keeps its bytes; a refused read leaves the value nil, through Lire as
// into a record's storage.
TEST(SerialisateurParametreTableauDynamique, ABlockIsReadOverOnlyWhileTheValueAloneHoldsIt) {
  IPtr<TSerialisateurParametreTableauDynamique> tableau = TableauDe(Creer<TSerialisateurParametreRaw>(1, 1));
  const auto octets = [](uint8_t AOctet) { return Concatener({Int32LE(3), {AOctet, AOctet, AOctet}}); };
  const auto contenu = [](const void* ABloc) {
    const auto* debut = static_cast<const uint8_t*>(ABloc);
    return std::vector<uint8_t>(debut, debut + NombreElementsTableauDynamique(ABloc));
  };
  for (const bool dansStockage : {false, true}) {
    SCOPED_TRACE(dansStockage ? "LireDansStockage" : "Lire");
    TConteneurTenu conteneur(tableau);
    void*& valeur = conteneur.Comme<void*>();
    const auto lire = [&](std::vector<uint8_t> AOctets) {
      TBytesStream flux(std::move(AOctets));
      IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
      if (dansStockage)
        tableau->LireDansStockage(&valeur, conteneur.Get(), *formateur, TFSTout::Classe(), false);
      else
        tableau->Lire(conteneur.Get(), *formateur, TFSTout::Classe(), false);
    };
    lire(octets(1));
    const TOctetsPartages tenu = TOctetsPartages::Partager(valeur);
    lire(octets(2));
    EXPECT_NE(valeur, tenu.Bloc());
    EXPECT_EQ(contenu(tenu.Bloc()), (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_EQ(contenu(valeur), (std::vector<uint8_t>{2, 2, 2}));
    const void* seul = valeur;
    lire(octets(3));
    EXPECT_EQ(valeur, seul);
    EXPECT_EQ(contenu(valeur), (std::vector<uint8_t>{3, 3, 3}));
    EXPECT_EQ(EnTeteTableauDynamique(valeur)->CompteurReferences, 1);
    // Cut short over a block it could read over: refused, nothing left.
    EXPECT_EQ(MessageLeve<Exception>([&] { lire(Concatener({Int32LE(3), {4, 4}})); }), u"Erreur de lecture du flux");
    EXPECT_EQ(valeur, nullptr);
    EXPECT_EQ(contenu(tenu.Bloc()), (std::vector<uint8_t>{1, 1, 1}));
  }
}

// Counts that change from one read to the next over the same value: each
// read gives exactly its elements and its count, whether the block read
// before had the room for them (then kept) or not (then replaced); bytes
// and 4-byte elements alike (the sanitizer checks no read passes a block).
TEST(SerialisateurParametreTableauDynamique, ReadsOfOtherCountsGiveTheirElementsWhicheverBlockTakesThem) {
  for (const int32_t taille : {1, 4}) {
    SCOPED_TRACE(taille);
    IPtr<TSerialisateurParametreTableauDynamique> tableau =
        TableauDe(Creer<TSerialisateurParametreRaw>(taille, taille));
    TConteneurTenu conteneur(tableau);
    void*& valeur = conteneur.Comme<void*>();
    uint8_t graine = 0;
    for (const int32_t nombre : {17, 15, 16, 17, 3, 24, 1, 200, 199, 0, 5}) {
      SCOPED_TRACE(nombre);
      std::vector<uint8_t> elements(static_cast<size_t>(nombre * taille));
      for (uint8_t& octet : elements) octet = ++graine;
      const void* avant = valeur;
      const int64_t place = valeur != nullptr ? std::max<int64_t>(EnTeteTableauDynamique(valeur)->Reserve,
                                                                  NombreElementsTableauDynamique(valeur))
                                              : 0;
      TBytesStream flux(Concatener({Int32LE(nombre), elements}));
      IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
      tableau->LireDansStockage(&valeur, conteneur.Get(), *formateur, TFSTout::Classe(), false);
      ASSERT_EQ(NombreElementsTableauDynamique(valeur), nombre);
      if (nombre == 0) continue;
      const auto* lus = static_cast<const uint8_t*>(valeur);
      EXPECT_EQ(std::vector<uint8_t>(lus, lus + elements.size()), elements);
      EXPECT_EQ(EnTeteTableauDynamique(valeur)->CompteurReferences, 1);
      EXPECT_GE(EnTeteTableauDynamique(valeur)->Reserve, nombre);
      if (place >= nombre) EXPECT_EQ(valeur, avant);
    }
  }
}

// Short texts take far more memory than bytes on the wire: an array of
// them is read all the same.
TEST(SerialisateurParametreTableauDynamique, ShortTextsAreReadWhateverTheirSizeInMemory) {
  IPtr<TSerialisateurParametreTableauDynamique> tableau = TableauDe(Creer<TSerialisateurParametreString>(true));
  const std::vector<uint8_t> octets =
      Concatener({Int32LE(3), Int32LE(1), {'a'}, Int32LE(0), Int32LE(2), {'b', 'c'}});
  TConteneurTenu conteneur(tableau);
  LireOctets(tableau, conteneur.Get(), octets);
  const auto* textes = static_cast<const String*>(conteneur.Comme<void*>());
  ASSERT_EQ(NombreElementsTableauDynamique(textes), 3);
  EXPECT_EQ(textes[0], u"a");
  EXPECT_EQ(textes[1], u"");
  EXPECT_EQ(textes[2], u"bc");
}

TEST(SerialisateurParametreTableauDynamique, BlocksAreCountedAndFreedAtTheLastReference) {
  IPtr<TSerialisateurParametreTableauDynamique> tableau = TableauDe(Creer<TSerialisateurParametreString>(true));
  void* source = tableau->AllouerTableau(2);
  static_cast<String*>(source)[1] = u"un texte assez long pour être alloué sur le tas";
  void* copie = nullptr;
  tableau->CopierValeur(&source, &copie, false);
  EXPECT_EQ(copie, source);
  EXPECT_EQ(EnTeteTableauDynamique(source)->CompteurReferences, 2);
  tableau->LibererValeur(&source, false);
  EXPECT_EQ(EnTeteTableauDynamique(copie)->CompteurReferences, 1);
  // The last reference frees the block and its texts (the sanitizer checks).
  tableau->LibererValeur(&copie, false);
  EXPECT_EQ(copie, nullptr);
}

// A block its caller overwrites whole: plain bytes are left uncleared, but
// the header is set and other elements (texts) are made empty all the same,
// so that the caller may assign them.
TEST(SerialisateurParametreTableauDynamique, ABlockToOverwriteIsCountedAndItsTextsAreEmpty) {
  IPtr<TSerialisateurParametreTableauDynamique> entiers = TableauDe(Creer<TSerialisateurParametreRaw>(4, 4));
  EXPECT_EQ(entiers->AllouerTableauAEcraser(0), nullptr);
  void* valeur = entiers->AllouerTableauAEcraser(3);
  const TypeEnTeteTableauDynamique& enTete = *EnTeteTableauDynamique(valeur);
  EXPECT_EQ(enTete.Reserve, 0);
  EXPECT_EQ(enTete.CompteurReferences, 1);
  EXPECT_EQ(enTete.NombreElements, 3);
  for (int32_t i = 0; i < 3; ++i) static_cast<int32_t*>(valeur)[i] = i - 1;
  EXPECT_EQ(OctetsEcrits(entiers, &valeur), Concatener({Int32LE(3), Int32LE(-1), Int32LE(0), Int32LE(1)}));
  entiers->LibererValeur(&valeur, true);

  IPtr<TSerialisateurParametreTableauDynamique> textes = TableauDe(Creer<TSerialisateurParametreString>(true));
  void* bloc = textes->AllouerTableauAEcraser(2);
  auto* elements = static_cast<String*>(bloc);
  EXPECT_TRUE(elements[0].empty());
  EXPECT_TRUE(elements[1].empty());
  elements[1] = u"un texte assez long pour être alloué sur le tas";
  textes->LibererValeur(&bloc, false);  // the sanitizer checks the text is freed
}

TEST(SerialisateurParametreTableauDynamique, ConstantBlocksAreNeverCountedNorFreed) {
  IPtr<TSerialisateurParametreTableauDynamique> tableau = TableauDe(Creer<TSerialisateurParametreRaw>(4, 4));
  struct {
    TypeEnTeteTableauDynamique EnTete{0, -1, 1};
    int32_t Element = 5;
  } constante;
  void* valeur = &constante.Element;
  void* copie = nullptr;
  tableau->CopierValeur(&valeur, &copie, true);
  tableau->LibererValeur(&copie, true);
  EXPECT_EQ(constante.EnTete.CompteurReferences, -1);
  EXPECT_EQ(OctetsEcrits(tableau, &valeur), Concatener({Int32LE(1), Int32LE(5)}));
}

// Shared bytes are a counted block of bytes: written as the byte array of
// the same bytes, read back into a block they take over, shared by copies
// and freed once, by whichever holder (or serializer) goes last.
TEST(SerialisateurParametreTableauDynamique, SharedBytesAreACountedBlockOfBytes) {
  EXPECT_TRUE(TOctetsPartages::Composer({}, {}).empty());
  const std::vector<uint8_t> debut{1, 2, 3};
  const std::vector<uint8_t> fin{4, 5};
  TOctetsPartages octets = TOctetsPartages::Composer(debut, fin);
  EXPECT_EQ(std::vector<uint8_t>(octets.begin(), octets.end()), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(octets.Seul());
  ASSERT_EQ(NombreElementsTableauDynamique(octets.Bloc()), 5);

  // Made from their type, the serializer is the byte array's.
  const IPtr<ISerialisateurParametre> serialisateur = CreerSerialisateurParametre(TypeInfo<TOctetsPartages>());
  auto* tableau = dynamic_cast<TSerialisateurParametreTableauDynamique*>(serialisateur.Get());
  ASSERT_NE(tableau, nullptr);
  void* vecteur = tableau->AllouerTableau(5);
  for (uint8_t i = 0; i < 5; ++i) static_cast<uint8_t*>(vecteur)[i] = static_cast<uint8_t>(i + 1);
  void* valeur = octets.Bloc();
  const std::vector<uint8_t> ecrits = OctetsEcrits(serialisateur, &valeur);
  EXPECT_EQ(ecrits, OctetsEcrits(serialisateur, &vecteur));
  EXPECT_EQ(ecrits, Concatener({Int32LE(5), {1, 2, 3, 4, 5}}));
  tableau->LibererValeur(&vecteur, false);

  // A holder of the serializer's: the block outlives the first holder.
  void* tenu = nullptr;
  tableau->CopierValeur(&valeur, &tenu, false);
  {
    const TOctetsPartages copie = octets;
    EXPECT_EQ(copie.data(), octets.data());
    EXPECT_EQ(EnTeteTableauDynamique(tenu)->CompteurReferences, 3);
  }
  octets = TOctetsPartages();
  EXPECT_EQ(static_cast<const uint8_t*>(tenu)[4], 5);
  const TOctetsPartages repris = TOctetsPartages::Partager(tenu);
  tableau->LibererValeur(&tenu, false);
  EXPECT_TRUE(repris.Seul());
  EXPECT_EQ(repris.size(), 5u);

  // Read back, the block is taken over as it is.
  TConteneurTenu conteneur(serialisateur);
  LireOctets(serialisateur, conteneur.Get(), ecrits);
  const TOctetsPartages lus = TOctetsPartages::Partager(conteneur.Comme<void*>());
  EXPECT_EQ(std::vector<uint8_t>(lus.begin(), lus.end()), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(lus.Seul());
}

// A stream into shared bytes: written, grown, overwritten in place, read
// back, a gap past the end zero-filled; what it ends with becomes shared
// bytes without a copy and the stream starts empty again.
TEST(SerialisateurParametreTableauDynamique, AStreamIntoSharedBytesHandsItsBytesOverWhole) {
  TFluxOctetsPartages flux;
  EXPECT_TRUE(flux.Terminer().empty());
  flux.AjusterCapacite(4);
  const std::vector<uint8_t> debut{1, 2, 3, 4, 5, 6};
  flux.WriteBuffer(debut.data(), 6);
  flux.SetPosition(1);
  const uint8_t neuf = 9;
  flux.WriteBuffer(&neuf, 1);
  flux.SetPosition(8);
  flux.WriteBuffer(&neuf, 1);
  EXPECT_EQ(flux.GetSize(), 9);
  flux.SetPosition(0);
  std::vector<uint8_t> lus(12, 0xAA);
  EXPECT_EQ(flux.Read(lus.data(), 12), 9);
  EXPECT_EQ(lus, (std::vector<uint8_t>{1, 9, 3, 4, 5, 6, 0, 0, 9, 0xAA, 0xAA, 0xAA}));
  flux.SetPosition(-1);
  EXPECT_EQ(flux.Read(lus.data(), 1), 0);
  EXPECT_EQ(flux.Write(&neuf, 1), 0);

  const uint8_t* place = flux.Octets().data();
  const TOctetsPartages octets = flux.Terminer();
  EXPECT_EQ(octets.data(), place);
  EXPECT_EQ(std::vector<uint8_t>(octets.begin(), octets.end()), (std::vector<uint8_t>{1, 9, 3, 4, 5, 6, 0, 0, 9}));
  EXPECT_TRUE(octets.Seul());
  EXPECT_EQ(flux.GetSize(), 0);
  flux.WriteBuffer(debut.data(), 2);
  EXPECT_EQ(std::vector<uint8_t>(flux.Octets().begin(), flux.Octets().end()), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(octets.size(), 9u);
}

// A block no one else holds is taken over by an empty stream, its bytes kept
// behind the end under the session that made them: taken back in place
// while the writing follows them, kept through growth and writes past the
// end, dropped by a cut below the end; a shared block is never taken.
TEST(SerialisateurParametreTableauDynamique, ABlockNoOneElseHoldsIsWrittenOverItsBytesKeptBehindTheEnd) {
  TFluxOctetsPartages premier;
  const std::vector<uint8_t> octets{1, 2, 3, 4, 5, 6, 7, 8};
  premier.WriteBuffer(octets.data(), 8);
  const uint64_t session = premier.Session();
  TOctetsPartages bloc = premier.Terminer();
  EXPECT_NE(premier.Session(), session);
  const uint8_t* const place = bloc.data();

  TFluxOctetsPartages flux;
  EXPECT_EQ(flux.SessionReprise(), 0u);
  {
    const TOctetsPartages autre = bloc;
    EXPECT_FALSE(flux.Recycler(bloc, session));
    EXPECT_EQ(bloc.data(), place);
  }
  ASSERT_TRUE(flux.Recycler(bloc, session));
  EXPECT_TRUE(bloc.empty());
  EXPECT_EQ(flux.GetSize(), 0);
  EXPECT_EQ(flux.SessionReprise(), session);
  EXPECT_EQ(flux.OctetsRepris(), 8);
  EXPECT_TRUE(flux.Reprendre(2));
  const uint8_t neuf = 9;
  flux.WriteBuffer(&neuf, 1);
  // Only from the end, and no further than the bytes kept.
  flux.SetPosition(1);
  EXPECT_FALSE(flux.Reprendre(1));
  flux.SetPosition(3);
  EXPECT_FALSE(flux.Reprendre(6));
  EXPECT_TRUE(flux.Reprendre(2));
  // A write past the end fills its gap over the kept bytes; those after it stay.
  flux.SetPosition(6);
  flux.WriteBuffer(&neuf, 1);
  EXPECT_EQ(flux.OctetsRepris(), 1);
  flux.AjusterCapacite(1 << 20);
  EXPECT_TRUE(flux.Reprendre(1));
  EXPECT_EQ(flux.OctetsRepris(), 0);
  EXPECT_EQ(flux.SessionReprise(), 0u);
  EXPECT_EQ(std::vector<uint8_t>(flux.Octets().begin(), flux.Octets().end()),
            (std::vector<uint8_t>{1, 2, 9, 4, 5, 0, 9, 8}));
  const TOctetsPartages fait = flux.Terminer();
  EXPECT_EQ(std::vector<uint8_t>(fait.begin(), fait.end()), (std::vector<uint8_t>{1, 2, 9, 4, 5, 0, 9, 8}));

  // A cut below the end leaves nothing behind it to take back.
  TOctetsPartages encore = fait;
  TFluxOctetsPartages coupe;
  EXPECT_FALSE(coupe.Recycler(encore, 7));
  encore = {};
  TOctetsPartages seul = TOctetsPartages::Composer(octets);
  ASSERT_TRUE(coupe.Recycler(seul, 7));
  coupe.WriteBuffer(octets.data(), 4);
  coupe.SetSize(2);
  EXPECT_EQ(coupe.SessionReprise(), 0u);
  EXPECT_FALSE(coupe.Reprendre(1));
  EXPECT_EQ(coupe.GetSize(), 2);
  // A stream holding a block takes no other.
  TOctetsPartages autre = TOctetsPartages::Composer(octets);
  EXPECT_FALSE(coupe.Recycler(autre, 8));
  EXPECT_FALSE(autre.empty());
}

class TDepotDeTest : public TImplemente<TObjetInterfacable, IDepotOctetsPartages> {
 public:
  TDepotDeTest() : TImplemente(true) {}
  int32_t Deposer(TOctetsPartages AOctets) override {
    Deposes.push_back(std::move(AOctets));
    return static_cast<int32_t>(Deposes.size()) - 1;
  }
  TOctetsPartages Retirer(int32_t ANumero) override {
    if (ANumero < 0 || ANumero >= static_cast<int32_t>(Deposes.size()) || Deposes[static_cast<size_t>(ANumero)].empty())
      throw Exception(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
    return std::exchange(Deposes[static_cast<size_t>(ANumero)], TOctetsPartages());
  }
  std::vector<TOctetsPartages> Deposes;
};

// Where the context has a depot, a large array of plain bytes is written as
// a reference to its block, which its reader takes back itself (once);
// small arrays, other elements, and any context without a depot (a
// channel's) keep their bytes, and such a context refuses a reference as
// any negative count. A field read into a record's storage
// (LireDansStockage) reads references and refuses them as Lire does.
TEST(SerialisateurParametreTableauDynamique, LargeBytesGoByReferenceOnlyWhereTheContextHasADepot) {
  const IPtr<TDepotDeTest> depot = Creer<TDepotDeTest>();
  const IPtr<TContexteSerialisation> avecDepot = Creer<TContexteSerialisation>();
  avecDepot->SetInterface(String(kNomDepotOctetsPartages),
                          IPtr<IInterface>(static_cast<IDepotOctetsPartages*>(depot.Get())));
  const IPtr<ISerialisateurParametre> serialisateur = CreerSerialisateurParametre(TypeInfo<TOctetsPartages>());
  const auto ecrire = [&](const IPtr<IContexteSerialisation>& AContexte, void* AValeur) {
    TConteneurTenu conteneur(serialisateur, false);
    serialisateur->CopierValeur(&AValeur, conteneur.Valeur(), false);
    TMemoryStream flux;
    TFormateurBinaireLocal formateur(flux, AContexte);
    serialisateur->Ecrire(conteneur.Get(), formateur, TFSTout::Classe(), false);
    return flux.Bytes();
  };
  bool dansStockage = false;
  const auto lire = [&](const IPtr<IContexteSerialisation>& AContexte, const std::vector<uint8_t>& AOctets) {
    TConteneurTenu conteneur(serialisateur);
    TFluxLectureOctets flux(AOctets);
    TFormateurBinaireLocal formateur(flux, AContexte);
    if (!dansStockage) {
      serialisateur->Lire(conteneur.Get(), formateur, TFSTout::Classe(), false);
      return TOctetsPartages::Partager(conteneur.Comme<void*>());
    }
    void* champ = nullptr;
    dynamic_cast<TSerialisateurParametreTableauDynamique&>(*serialisateur)
        .LireDansStockage(&champ, conteneur.Get(), formateur, TFSTout::Classe(), false);
    return TOctetsPartages::Adopter(champ);
  };
  const TOctetsPartages grand = TOctetsPartages::Composer(std::vector<uint8_t>(kTailleMinOctetsDeposes, 7));
  const TOctetsPartages petit = TOctetsPartages::Composer(std::vector<uint8_t>(kTailleMinOctetsDeposes - 1, 8));

  for (const bool stockage : {false, true}) {
    SCOPED_TRACE(stockage ? "LireDansStockage" : "Lire");
    dansStockage = stockage;
    const std::vector<uint8_t> reference = ecrire(avecDepot, grand.Bloc());
    EXPECT_EQ(reference, Concatener({Int32LE(kMarqueOctetsDeposes), Int32LE(stockage ? 1 : 0)}));
    const TOctetsPartages lu = lire(avecDepot, reference);
    EXPECT_EQ(lu.data(), grand.data());
    EXPECT_EQ(MessageLeve<Exception>([&] { static_cast<void>(lire(avecDepot, reference)); }),
              u"Erreur de lecture du flux");
    EXPECT_EQ(MessageLeve<Exception>([&] { static_cast<void>(lire(Creer<TContexteSerialisation>(), reference)); }),
              u"Erreur de lecture du flux");

    const std::vector<uint8_t> octetsPetit = ecrire(avecDepot, petit.Bloc());
    EXPECT_EQ(octetsPetit.size(), petit.size() + 4);
    const TOctetsPartages petitLu = lire(avecDepot, octetsPetit);
    EXPECT_NE(petitLu.data(), petit.data());
    EXPECT_TRUE(std::equal(petitLu.begin(), petitLu.end(), petit.begin(), petit.end()));
    const std::vector<uint8_t> octetsGrand = ecrire(Creer<TContexteSerialisation>(), grand.Bloc());
    EXPECT_EQ(octetsGrand,
              Concatener({Int32LE(static_cast<int32_t>(grand.size())), std::vector<uint8_t>(grand.begin(), grand.end())}));
    const TOctetsPartages grandLu = lire(Creer<TContexteSerialisation>(), octetsGrand);
    EXPECT_TRUE(std::equal(grandLu.begin(), grandLu.end(), grand.begin(), grand.end()));
    EXPECT_EQ(depot->Deposes.size(), stockage ? 2u : 1u);
  }

  // Four-byte elements keep their bytes.
  IPtr<TSerialisateurParametreTableauDynamique> entiers = TableauDe(Creer<TSerialisateurParametreRaw>(4, 4));
  void* valeur = entiers->AllouerTableau(kTailleMinOctetsDeposes);
  TConteneurTenu conteneur(entiers, false);
  entiers->CopierValeur(&valeur, conteneur.Valeur(), false);
  TMemoryStream flux;
  TFormateurBinaireLocal formateur(flux, avecDepot);
  entiers->Ecrire(conteneur.Get(), formateur, TFSTout::Classe(), false);
  EXPECT_EQ(flux.GetSize(), 4 + 4 * kTailleMinOctetsDeposes);
  entiers->LibererValeur(&valeur, false);
}

}  // namespace
}  // namespace ql::test_SerialisateurParametreTableauDynamique
