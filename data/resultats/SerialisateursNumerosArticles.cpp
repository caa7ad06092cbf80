/*
 * Converts local article numbers to table Idents on writing and back on reading, so two processes
 * can exchange them. The base class adds the table names to the raw serializer's description, and
 * the derived classes decide which tables are named and how a value picks one. A deserialized
 * serializer must have read its description before it converts values, since LireTables is what
 * fills in its tables. Values then pass through Ecrire and Lire without touching the description
 * again.
 */
#include "data/resultats/SerialisateursNumerosArticles.h"

#include <cstring>
#include <utility>

#include "data/netdonnees/TableXiParNom.h"
#include "data/tables/XiCS.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

// The constructor of the one static instance runs during static initialization, so both concrete
// classes are declared without an explicit call. The intermediate class is abstract and is not
// declared.
struct TInitialisationSerialisateursNumerosArticles {
  TInitialisationSerialisateursNumerosArticles() {
    QL_DECLARER_META_INFO_CLASSE(TSerialisateurNumeroArticle);
    QL_DECLARER_META_INFO_CLASSE(TSerialisateurNumeroEtGenreArticle);
  }
} const InitialisationSerialisateursNumerosArticles;

// The 4-byte number held by a container.
uint32_t NumeroArticleDuConteneur(TConteneurParametre* AConteneur) {
  uint32_t numero = 0;
  // Copying bytes avoids any assumption about the alignment or the declared type of the
  // container's storage.
  std::memcpy(&numero, AConteneur->GetAdresseValeur(), sizeof(numero));
  return numero;
}

void StockerNumeroArticle(TConteneurParametre* AConteneur, uint32_t ANumero) {
  std::memcpy(AConteneur->GetAdresseValeur(), &ANumero, sizeof(ANumero));
}

}  // namespace

// ---- TSerialisateurNumeroAvecTables_

void TSerialisateurNumeroAvecTables_::SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  // The raw description comes first and the tables after it; the four methods that write or read a
  // description keep this same order, as a reader that swapped the two would take one part's bytes
  // for the other's.
  TSerialisateurParametreRaw::SerialiserTout(AFormateur, AFormat);
  EcrireTables(AFormateur);
}

void TSerialisateurNumeroAvecTables_::DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::DeserialiserTout(AFormateur, AFormat);
  LireTables(AFormateur);
}

void TSerialisateurNumeroAvecTables_::SerialiserGeneriqueV1(IFormatter& AFormateur,
                                                            TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::SerialiserGeneriqueV1(AFormateur, AFormat);
  EcrireTables(AFormateur);
}

void TSerialisateurNumeroAvecTables_::DeserialiserGeneriqueV1(IFormatter& AFormateur,
                                                              TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::DeserialiserGeneriqueV1(AFormateur, AFormat);
  LireTables(AFormateur);
}

void TSerialisateurNumeroAvecTables_::SerialiserPourTrace(IFormatter& AFormateur,
                                                          TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::SerialiserPourTrace(AFormateur, AFormat);
  // Traces go through their own hook because they label the names in sections, a layout that
  // LireTables does not read.
  TracerTables(AFormateur);
}

// ---- TSerialisateurNumeroArticle

TSerialisateurNumeroArticle::TSerialisateurNumeroArticle(bool ALibererALaDerniereReference)
    : TSerialisateurNumeroAvecTables_(ALibererALaDerniereReference) {}

TSerialisateurNumeroArticle::TSerialisateurNumeroArticle(TXiClientServeur_* ATable)
    : FTable(ATable) {}

void TSerialisateurNumeroArticle::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                         TypeClasseFormatSerialisation, bool) {
  // Delegates to the in-place conversion, so a value gives the same bytes with or without a
  // container; the format and the content-only flag play no part.
  EcrireValeurConvertie(AConteneur->GetAdresseValeur(), AFormateur);
}

void TSerialisateurNumeroArticle::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                       TypeClasseFormatSerialisation, bool) {
  LireValeurConvertie(AConteneur->GetAdresseValeur(), AFormateur);
}

void TSerialisateurNumeroArticle::EcrireValeurConvertie(const void* AValeur, IFormatter& AFormateur) {
  uint32_t numero = 0;
  std::memcpy(&numero, AValeur, sizeof(numero));
  // Zero means no article and is written without consulting the table, so it passes even when
  // there is none. Any other number needs the table, and this test comes before the pointer is
  // used.
  if (numero != 0 && FTable == nullptr) throw EExceptionArticleInexistant(nullptr, numero);
  AFormateur.EcrireCardinal(numero == 0 ? 0 : FTable->GetIdentOuErreur(numero));
}

void TSerialisateurNumeroArticle::LireValeurConvertie(void* AValeur, IFormatter& AFormateur) {
  const uint32_t ident = AFormateur.LireCardinal();
  // With no table there is no local number to report, so the exception carries the Ident received.
  if (ident != 0 && FTable == nullptr) throw EExceptionArticleInexistant(nullptr, ident);
  const uint32_t numero = ident == 0 ? 0 : FTable->GetNumeroParIdentOuErreur(ident);
  // Stored last: when the lookup raises, the destination keeps its previous bytes.
  std::memcpy(AValeur, &numero, sizeof(numero));
}

void TSerialisateurNumeroArticle::EcrireTables(IFormatter& AFormateur) {
  AFormateur.EcrireString(NomTableXiDansFichier(FTable));
}

void TSerialisateurNumeroArticle::LireTables(IFormatter& AFormateur) {
  // Replaces whatever table was set with the one of that name in the reader's context; the pointer
  // is borrowed, as in the constructor.
  FTable = TableXiDuContexte(AFormateur, AFormateur.LireString());
}

void TSerialisateurNumeroArticle::TracerTables(IFormatter& AFormateur) {
  EcrireSection(AFormateur, u"NomTable", [&] { AFormateur.EcrireString(NomTableXiDansFichier(FTable)); });
}

// ---- TSerialisateurNumeroEtGenreArticle

TSerialisateurNumeroEtGenreArticle::TSerialisateurNumeroEtGenreArticle(bool ALibererALaDerniereReference)
    : TSerialisateurNumeroAvecTables_(ALibererALaDerniereReference) {}

TSerialisateurNumeroEtGenreArticle::TSerialisateurNumeroEtGenreArticle(std::vector<TXiClientServeur_*> ATables)
    : FTables(std::move(ATables)) {}

TXiClientServeur_* TSerialisateurNumeroEtGenreArticle::TableDuGenre(uint8_t AGenre) const {
  // The kind is an index into the list. With two tables, kinds 0 and 1 give their entries and kind
  // 2 gives none, like a null entry; callers then pass the value through unconverted.
  return AGenre < FTables.size() ? FTables[AGenre] : nullptr;
}

void TSerialisateurNumeroEtGenreArticle::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                TypeClasseFormatSerialisation, bool) {
  const uint32_t numero = NumeroArticleDuConteneur(AConteneur);
  // The kind lives in the first coupled container, which must therefore exist and hold at least
  // one byte.
  const uint8_t genre = *static_cast<const uint8_t*>(AConteneur->GetConteneursCouples(0)->GetAdresseValeur());
  TXiClientServeur_* table = TableDuGenre(genre);
  // The kind precedes the number because Lire must know the table before it can interpret the
  // number.
  AFormateur.EcrireByte(genre);
  AFormateur.EcrireCardinal(table != nullptr ? table->GetIdentOuErreur(numero) : numero);
}

void TSerialisateurNumeroEtGenreArticle::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                              TypeClasseFormatSerialisation, bool) {
  const uint8_t genre = AFormateur.LireByte();
  const uint32_t valeur = AFormateur.LireCardinal();
  // Uses the reader's own list, so the kind must have the same position there as on the writing
  // side; LireTables preserves that order.
  TXiClientServeur_* table = TableDuGenre(genre);
  StockerNumeroArticle(AConteneur, table != nullptr ? table->GetNumeroParIdentOuErreur(valeur) : valeur);
}

void TSerialisateurNumeroEtGenreArticle::EcrireTables(IFormatter& AFormateur) {
  // The count lets LireTables know where the names end. Entries without a table are written too,
  // since skipping one would shift the kinds that follow.
  AFormateur.EcrireLongInt(static_cast<int32_t>(FTables.size()));
  for (TXiClientServeur_* table : FTables) AFormateur.EcrireString(NomTableXiDansFichier(table));
}

void TSerialisateurNumeroEtGenreArticle::LireTables(IFormatter& AFormateur) {
  const int32_t nombre = AFormateur.LireLongInt();
  // Checked before the current list is cleared or the loop starts: a count of -1 or 257 is refused
  // and leaves FTables as it was, while 0 and 256 are accepted.
  if (nombre < 0 || nombre > kNombreMaxTablesGenres)
    throw Exception(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
  FTables.clear();
  for (int32_t i = 0; i < nombre; ++i) {
    const String nom = AFormateur.LireString();
    // An empty name still takes a place in the list. Reading three names of which the second is
    // empty gives a table, null, a table, so kind 2 still finds the third.
    FTables.push_back(nom.empty() ? nullptr : TableXiDuContexte(AFormateur, nom));
  }
}

void TSerialisateurNumeroEtGenreArticle::TracerTables(IFormatter& AFormateur) {
  EcrireSection(AFormateur, u"Tables", [&] {
    for (TXiClientServeur_* table : FTables)
      EcrireSection(AFormateur, u"Table",
                    [&] { AFormateur.EcrireString(table != nullptr ? NomTableXiDansFichier(table) : u"NIL"); });
  });
}

}  // namespace ql
