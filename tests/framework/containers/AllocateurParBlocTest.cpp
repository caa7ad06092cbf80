/*
 * Checks a block allocator, first through raw elements and then through the typed layer that
 * builds and destroys objects in those elements. The raw tests follow an element from the current
 * block, through the free list and back out, and read the size of the newest block to see how
 * growth and reservations act. The typed tests lean on a live-instance counter shared by all
 * objects of the counted type, which the fixture resets before each test. Pointers kept in vectors
 * stay usable only until the allocator is cleared or destroyed.
 */
#include "framework/containers/AllocateurParBloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Exception.h"

namespace ql::test_AllocateurParBloc {
namespace {

bool EstAligne(const void* AAdresse, std::size_t AAlignement) {
  return reinterpret_cast<std::uintptr_t>(AAdresse) % AAlignement == 0;
}

TEST(AllocateurParBloc, BlocksGrowByHalfPlusOneAndStartAgainAfterClear) {
  TAllocateurParBloc allocateur(12, 4);
  EXPECT_EQ(allocateur.TailleBloc(), 16);  // rounded up to a multiple of 8
  EXPECT_EQ(allocateur.DernierBloc(), nullptr);

  std::vector<std::byte*> elements;
  const auto allouer = [&] { elements.push_back(static_cast<std::byte*>(allocateur.Allouer())); };
  // Exactly fills the first block, so the next allocation is the one that must open another.
  for (int i = 0; i < 4; ++i) allouer();
  EXPECT_EQ(allocateur.DernierBloc()->NbElems, 4);
  // The elements of a block follow each other.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(elements[i] - elements[i - 1], 16);

  allouer();  // 5th: a new block of 4 + 2 + 1
  EXPECT_EQ(allocateur.DernierBloc()->NbElems, 7);
  EXPECT_EQ(allocateur.DernierBloc()->Adresse, elements[4]);
  // Growth uses whole division: from a current block of 7 the next is 7 + 7/2 + 1 = 7 + 3 + 1 =
  // 11.
  EXPECT_EQ(allocateur.NbElementsProchaineAlloc(), 11);
  // Indexes 4 to 10 are the seven places of the second block, so these six calls fill it without
  // opening a third.
  for (int i = 5; i < 11; ++i) allouer();
  EXPECT_EQ(allocateur.DernierBloc()->NbElems, 7);
  allouer();  // 12th: a block of 7 + 3 + 1
  EXPECT_EQ(allocateur.DernierBloc()->NbElems, 11);
  EXPECT_EQ(allocateur.DernierBloc()->BlocPrecedent->NbElems, 7);
  for (const std::byte* element : elements) EXPECT_TRUE(EstAligne(element, 8));

  allocateur.Clear();
  EXPECT_EQ(allocateur.DernierBloc(), nullptr);
  EXPECT_EQ(allocateur.Count(), 12);  // a plain allocator does not know its elements
  allocateur.Allouer();
  // Growth restarts from the constructor's 4 and does not go on from 11.
  EXPECT_EQ(allocateur.DernierBloc()->NbElems, 4);
  EXPECT_EQ(allocateur.Count(), 13);
}

TEST(AllocateurParBloc, LastGivenBackIsFirstReused) {
  TAllocateurParBloc allocateur(8, 4);
  void* a = allocateur.Allouer();
  void* b = allocateur.Allouer();
  void* c = allocateur.Allouer();
  allocateur.Liberer(a);
  // The free list works as a stack: a goes in first and c last, so c comes out before a. The null
  // call must leave the count alone, hence 3 - 2 = 1.
  allocateur.Liberer(c);
  allocateur.Liberer(nullptr);  // ignored
  EXPECT_EQ(allocateur.Count(), 1);
  EXPECT_EQ(allocateur.Allouer(), c);
  EXPECT_EQ(allocateur.Allouer(), a);
  // The free list is empty again: the next one is untouched memory.
  void* d = allocateur.Allouer();
  EXPECT_NE(d, a);
  EXPECT_NE(d, b);
  EXPECT_NE(d, c);
  EXPECT_EQ(allocateur.Count(), 4);
  // The fourth element is the last place of the first block, so no second block was needed.
  EXPECT_EQ(allocateur.DernierBloc()->BlocPrecedent, nullptr);
}

TEST(AllocateurParBloc, AReservationMakesTheNextBlockHoldWhatTheCurrentOneLacks) {
  struct TCas {
    const char* Nom;
    int32_t AllouesAvant;  // of a first block of 4
    int32_t Reserve;
    int32_t BlocSuivant;
  };
  // The expected size is the larger of normal growth and the reservation less the free places.
  // With three places left, 100 - 3 = 97 beats the growth of 4 + 2 + 1 = 7, while 5 - 3 = 2 does
  // not. Before any block there is nothing to subtract, so 100 replaces the initial 4.
  const TCas cas[] = {
      {"before any block", 0, 100, 100},
      {"three left in the current block", 1, 100, 97},
      {"less than the growth gives", 1, 5, 7},
      {"nothing", 4, 0, 7},
  };
  for (const TCas& c : cas) {
    TAllocateurParBloc allocateur(8, 4);
    for (int32_t i = 0; i < c.AllouesAvant; ++i) allocateur.Allouer();
    allocateur.Reserver(c.Reserve);
    // The current block is used up first; no block is made in advance.
    const TypeBlocMemoire* courant = allocateur.DernierBloc();
    // With no block yet there are no places left to use up, and the comparison below then shows
    // that reserving alone created none.
    const int32_t restants = courant != nullptr ? courant->NbElems - c.AllouesAvant : 0;
    for (int32_t i = 0; i < restants; ++i) allocateur.Allouer();
    EXPECT_EQ(allocateur.DernierBloc(), courant) << c.Nom;
    allocateur.Allouer();
    EXPECT_EQ(allocateur.DernierBloc()->NbElems, c.BlocSuivant) << c.Nom;
  }
}

TEST(AllocateurParBloc, NonPositiveSizesAreRefused) {
  const struct {
    int32_t Taille;
    // Zero and negative values are tried for each argument while the other stays valid, so each
    // check is reached by itself.
    int32_t Nombre;
  } cas[] = {{0, 4}, {-8, 4}, {8, 0}, {8, -1}};
  for (const auto& c : cas) {
    try {
      TAllocateurParBloc allocateur(c.Taille, c.Nombre);
      ADD_FAILURE() << c.Taille << " x " << c.Nombre << " accepted";
    } catch (const EArgumentException& e) {
      EXPECT_EQ(e.Message(), u"Argument non valide");
    }
  }
}

// Counts the live instances, and holds a managed field so that a missed
// destruction shows as a leak too.
struct TObjetCompte {
  // Static, so the count outlives the allocator and can still be read after its destructor has
  // run.
  static inline int Vivants = 0;
  // Only this constructor counts. An implicit copy would be subtracted at its end without having
  // been added, so objects are to be built in place.
  explicit TObjetCompte(int AValeur = 0) : Valeur(AValeur), Texte(u"une valeur assez longue pour le tas") {
    ++Vivants;
  }
  ~TObjetCompte() { --Vivants; }
  int Valeur;
  String Texte;
};

class AllocateurRawObjects : public ::testing::Test {
 protected:
  // The counter is shared by the whole program, so a test that left objects behind would otherwise
  // upset the next one.
  void SetUp() override { TObjetCompte::Vivants = 0; }
};

TEST_F(AllocateurRawObjects, ConstructsAndDestroysInPlace) {
  TAllocateurRawObjects<TObjetCompte> allocateur(2, false);
  TObjetCompte* a = allocateur.AllouerObjet(7);
  TObjetCompte* b = allocateur.AllouerObjet();
  EXPECT_EQ(a->Valeur, 7);
  EXPECT_EQ(b->Valeur, 0);
  EXPECT_EQ(b->Texte, u"une valeur assez longue pour le tas");
  EXPECT_EQ(TObjetCompte::Vivants, 2);

  allocateur.DetruireObjet(a);
  allocateur.DetruireObjet(nullptr);
  EXPECT_EQ(TObjetCompte::Vivants, 1);
  EXPECT_EQ(allocateur.Count(), 1);
  EXPECT_EQ(allocateur.AllouerObjet(9), a);  // the element given back is reused
  allocateur.DetruireObjet(a);
  allocateur.DetruireObjet(b);
  EXPECT_EQ(TObjetCompte::Vivants, 0);
}

TEST_F(AllocateurRawObjects, ClearDestroysOnlyTheObjectsStillHandedOut) {
  TAllocateurRawObjects<TObjetCompte> allocateur(4, false);
  std::vector<TObjetCompte*> objets;
  for (int i = 0; i < 6; ++i) objets.push_back(allocateur.AllouerObjet(i));  // the newest block half used
  // Objects 0 to 3 fill the first block and 4 and 5 start a block of seven. Giving back 1 and 4
  // leaves a hole in each, so Clear has to tell live objects from returned elements and from
  // places never used.
  allocateur.DetruireObjet(objets[1]);
  allocateur.DetruireObjet(objets[4]);
  EXPECT_EQ(TObjetCompte::Vivants, 4);

  allocateur.Clear();
  EXPECT_EQ(TObjetCompte::Vivants, 0);
  EXPECT_EQ(allocateur.Count(), 0);

  // Usable again, and its destructor destroys what is left.
  allocateur.AllouerObjet(1);
  allocateur.AllouerObjet(2);
  EXPECT_EQ(allocateur.DernierBloc()->NbElems, 4);
}

TEST_F(AllocateurRawObjects, DestructorDestroysWhatIsLeft) {
  {
    TAllocateurRawObjects<TObjetCompte> allocateur(3, false);
    // Ten objects spread over blocks of 3, 5 and 8, the last holding two, so the destructor has to
    // walk back through full blocks as well as a part-used one.
    for (int i = 0; i < 10; ++i) allocateur.AllouerObjet(i);
  }
  EXPECT_EQ(TObjetCompte::Vivants, 0);
}

TEST_F(AllocateurRawObjects, ObjectGivenBackTwiceIsRefused) {
  TAllocateurRawObjects<TObjetCompte> allocateur(4, false);
  TObjetCompte* objet = allocateur.AllouerObjet(1);
  TObjetCompte* autre = allocateur.AllouerObjet(2);
  allocateur.DetruireObjet(objet);
  // The refusal has to come before the destructor and the count change, otherwise both values
  // below would drop to 0.
  EXPECT_THROW(allocateur.DetruireObjet(objet), EArgumentException);
  EXPECT_EQ(TObjetCompte::Vivants, 1);
  EXPECT_EQ(allocateur.Count(), 1);
  allocateur.DetruireObjet(autre);
}

struct TObjetSimple {
  int64_t Valeur;
};

TEST_F(AllocateurRawObjects, PlainObjectsAreTrackedOnlyWhenAsked) {
  // Nothing to destroy: no owner slot, and Clear keeps the count.
  TAllocateurRawObjects<TObjetSimple> sansSuivi(4, false);
  EXPECT_EQ(sansSuivi.TailleBloc(), 8);
  EXPECT_EQ(sansSuivi.AllouerObjet()->Valeur, 0);  // zero-filled
  sansSuivi.Clear();
  // The object was handed out before Clear and still counts, since nothing records which elements
  // are in use.
  EXPECT_EQ(sansSuivi.Count(), 1);

  TAllocateurRawObjects<TObjetSimple> avecSuivi(4, true);
  EXPECT_EQ(avecSuivi.TailleBloc(), 16);  // the object and its owner slot
  avecSuivi.AllouerObjet(TObjetSimple{5});
  avecSuivi.Clear();
  EXPECT_EQ(avecSuivi.Count(), 0);
}

struct alignas(32) TObjetAligne {
  // Forty bytes under an alignment of 32 give a sizeof of 64, so neighbours in a block stay
  // aligned if its start is.
  char Octets[40];
};

TEST_F(AllocateurRawObjects, ObjectsKeepTheirAlignmentAcrossBlocks) {
  TAllocateurRawObjects<TObjetAligne> allocateur(2, false);
  EXPECT_EQ(allocateur.TailleBloc() % 32, 0);
  std::vector<TObjetAligne*> objets;
  // Nine objects need blocks of 2, 4 and 7, so the start of three separate blocks is checked.
  for (int i = 0; i < 9; ++i) {
    objets.push_back(allocateur.AllouerObjet());
    EXPECT_TRUE(EstAligne(objets.back(), 32)) << i;
  }
  for (TObjetAligne* objet : objets) allocateur.DetruireObjet(objet);
}

struct TObjetFragile {
  explicit TObjetFragile(bool AEchouer) {
    if (AEchouer) throw std::runtime_error("refus");
  }
  // Built before the constructor body runs, so when the body throws the language destroys this
  // vector, and only the element itself is left for the allocator to recover.
  std::vector<int> Donnees{1, 2, 3};
};

TEST_F(AllocateurRawObjects, FailedConstructionGivesTheElementBack) {
  TAllocateurRawObjects<TObjetFragile> allocateur(4, false);
  TObjetFragile* premier = allocateur.AllouerObjet(false);
  EXPECT_THROW(allocateur.AllouerObjet(true), std::runtime_error);
  EXPECT_EQ(allocateur.Count(), 1);
  TObjetFragile* suivant = allocateur.AllouerObjet(false);
  // The failed call had taken the place right after the first object. A distance of one element
  // shows that place was handed out again; a lost one would give two.
  EXPECT_EQ(reinterpret_cast<std::byte*>(suivant) - reinterpret_cast<std::byte*>(premier),
            allocateur.TailleBloc());
}

}  // namespace
}  // namespace ql::test_AllocateurParBloc
