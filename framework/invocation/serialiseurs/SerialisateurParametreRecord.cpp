/*
 * Lays out, reads, writes and releases a record field by field. CalculerDisposition gives the
 * fields their offsets, then RecenserLecturesDirectes notes which fields can pass straight between
 * storage and formatter, groups neighbours of one kind into steps, and tries to flatten the whole,
 * nested records included, into one list of writes. Reading, writing and releasing follow these
 * plans and turn to a field's own serializer, through its sub-container when reading or writing,
 * where the plan does not apply. The plans copy offsets and serializers, so the layout must be
 * computed again after the fields change.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreRecord.h"

#include "framework/invocation/serialiseurs/I_EcritureDepuisStockage.h"
#include "framework/invocation/serialiseurs/LectureBrutsRecord.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreFlottant.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreOctets.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauDynamique.h"
#include "framework/objets/TranstypageMemorise.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/MetaInfo.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <typeinfo>
#include <utility>
#include <vector>

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreRecord {
  TInitialisationSerialisateurParametreRecord() { QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreRecord); }
} const InitialisationSerialisateurParametreRecord;

// Whether the formatter reads consecutive buffers as one run of bytes, so
// that several buffers may be read in one call: every binary formatter (no
// class of it has buffers of its own, the base files' included), never a
// text formatter (it reads each buffer as its own token).
bool FormateurLitBuffersALaSuite(IFormatter& AFormateur) {
  return TranstyperMemorise<TBinaryFormatter>(&AFormateur) != nullptr;
}

// Byte arrays and the serializers that write from a value's address, for
// EcrireSansCouplage; a dynamic array only of elements whose bytes all
// travel (written as one block), the array's own exact class.
template <class TLecture>
void RecenserEcritureDepuisStockage(TLecture& ALecture, ISerialisateurParametre& ASerialisateur,
                                    const std::type_info& AClasse) {
  if (AClasse == typeid(TSerialisateurParametreOctets)) {
    ALecture.Ecriture = TLecture::ecOctets;
  } else if (AClasse == typeid(TSerialisateurParametreTableauDynamique)) {
    auto* tableau = dynamic_cast<TSerialisateurParametreTableauDynamique*>(&ASerialisateur);
    ISerialisateurParametre* elements = tableau->Elements()->Serialisateur.Get();
    // Leaving here keeps the field on the ordinary way, through its container, because the
    // elements may need more than a copy of their bytes.
    if (elements == nullptr || typeid(*elements) != typeid(TSerialisateurParametreRaw)) return;
    auto* octets = dynamic_cast<TSerialisateurParametreRaw*>(elements);
    // Elements wider in memory than on the wire cannot go as one block: ten elements of 3 useful
    // bytes lie in 40 bytes, but only 30 of them travel.
    if (octets->TailleUtile() != octets->Taille()) return;
    ALecture.Ecriture = TLecture::ecTableauOctets;
    ALecture.Tableau = tableau;
    // Holding a reference keeps the element serializer alive, so its address cannot be reused by
    // another one and the later comparison of pointers stays meaningful. It also keeps
    // OctetsTableau, a plain pointer to the same object, valid.
    ALecture.ElementsTableau = IPtr<ISerialisateurParametre>(elements);
    ALecture.OctetsTableau = octets;
  } else if (auto* depuisStockage = dynamic_cast<IEcritureDepuisStockage*>(&ASerialisateur)) {
    // Unlike the two classes above, this one is recognised by the interface it implements, so
    // subclasses count too.
    ALecture.Ecriture = TLecture::ecDepuisStockage;
    ALecture.DepuisStockage = depuisStockage;
  }
}

int64_t ArrondirAuMultiple(int64_t AValeur, int64_t AMultiple) {
  // Rounds up with integer division: 5 to a multiple of 4 gives (5 + 3) / 4 * 4 = 8, and 8 stays
  // 8. A multiple of 1 or less returns the value unchanged, which also avoids dividing by zero.
  return AMultiple <= 1 ? AValeur : (AValeur + AMultiple - 1) / AMultiple * AMultiple;
}

// The layouts of every record of the process, numbered.
std::atomic<uint64_t> CompteurDispositions{0};

// fetch_add returns the former count, hence the + 1: the first layout is number 1. Relaxed order
// is enough, because only the uniqueness of the numbers matters and no other data is published
// through them.
uint64_t NouvelleDisposition() { return CompteurDispositions.fetch_add(1, std::memory_order_relaxed) + 1; }

}  // namespace

TSerialisateurParametreRecord::TSerialisateurParametreRecord(bool ALibererALaDerniereReference)
    : TSerialisateurParametreEnParties(ALibererALaDerniereReference) {}

int32_t TSerialisateurParametreRecord::AjouterChamps(int32_t ANombre) {
  // Renumbered as soon as fields are added, before any new layout: a flat plan of an enclosing
  // record that lists the former number is then refused instead of writing the old set of fields.
  FDisposition = NouvelleDisposition();
  return FChamps.CreerInfoParametres(ANombre);
}

// The fields may come from a peer: their sizes add up in 64 bits, and a
// record larger than a value may be is refused before anything is laid out.
void TSerialisateurParametreRecord::CalculerDisposition() {
  int64_t taille = 0;
  int32_t alignement = 1;
  for (int32_t i = 0; i < FChamps.Nombre(); ++i) {
    TInfoParametreServiceInvocable* champ = FChamps.Get(i);
    if (!FEstCompacte) {
      // Raises a zero or negative alignment to 1. With sizes 1, 4 and 2 aligned on themselves, the
      // offsets are 0, 4 and 8, the end is 10 and the record takes 12 bytes; a compact record puts
      // them at 0, 1 and 5 and takes 7.
      const int32_t alignementChamp = std::max(champ->Alignement(), 1);
      taille = ArrondirAuMultiple(taille, alignementChamp);
      alignement = std::max(alignement, alignementChamp);
    }
    // Checked before the cast below, which would otherwise cut a 64-bit sum down to a wrong
    // offset.
    VerifierTailleValeurLue(taille);
    champ->SetOffset(static_cast<int32_t>(taille));
    taille += champ->Taille();
  }
  const int32_t alignementRecord = FEstCompacte ? 1 : alignement;
  // The end is rounded up as well, so that records laid one after the other keep their fields
  // aligned.
  taille = ArrondirAuMultiple(taille, alignementRecord);
  // The check in the loop came before the last field's size was added, so the total needs its own.
  // FAlignement and FTaille change only after it passes, though the fields already have their new
  // offsets by then.
  VerifierTailleValeurLue(taille);
  FAlignement = alignementRecord;
  FTaille = static_cast<int32_t>(taille);
  // Must come last: the plans copy the offsets just set.
  RecenserLecturesDirectes();
}

// Only the exact classes: a subclass may read otherwise.
void TSerialisateurParametreRecord::RecenserLecturesDirectes() {
  const auto nombre = static_cast<size_t>(FChamps.Nombre());
  // Starts each field from an empty entry, so nothing noted for a former list of fields survives.
  // An entry left without a serializer marks a field that must go through its container.
  FLecturesDirectes.assign(nombre, TLectureDirecteChamp{});
  FPlanLecture.clear();
  for (size_t i = 0; i < nombre; ++i) {
    TLectureDirecteChamp& lecture = FLecturesDirectes[i];
    ISerialisateurParametre* serialisateur = FChamps.Parametres[i]->Serialisateur.Get();
    TEtapeLecture::TGenre genre = TEtapeLecture::elChamp;
    if (serialisateur != nullptr) {
      const std::type_info& classe = typeid(*serialisateur);
      // Floating-point values read as raw ones do.
      if (classe == typeid(TSerialisateurParametreRaw) || classe == typeid(TSerialisateurParametreFlottant)) {
        // The cast also succeeds for the floating-point class, which derives from the raw one and
        // changes neither its sizes nor its reading.
        lecture.Brut = dynamic_cast<TSerialisateurParametreRaw*>(serialisateur);
        genre = TEtapeLecture::elBruts;
      } else if (classe == typeid(TSerialisateurParametreString)) {
        lecture.Texte = true;
        genre = TEtapeLecture::elTextes;
      } else if (classe == typeid(TSerialisateurParametreRecord)) {
        // Read through its sub-container, written from the storage.
        lecture.Record = dynamic_cast<TSerialisateurParametreRecord*>(serialisateur);
      } else {
        RecenserEcritureDepuisStockage(lecture, *serialisateur, classe);
      }
      if (genre != TEtapeLecture::elChamp || lecture.Record != nullptr ||
          lecture.Ecriture != TLectureDirecteChamp::ecConteneur)
        lecture.Serialisateur = serialisateur;
    }
    // A raw field or a text joins the run of the one before it when it is of
    // the same kind.
    const auto indice = static_cast<int32_t>(i);
    // Extends the last step instead of opening one. Integer, double, text, text, byte array,
    // integer give four steps: raw fields 0 to 1, texts 2 to 3, field 4 alone, then raw field 5.
    // Steps of other fields hold one field each.
    if (genre != TEtapeLecture::elChamp && !FPlanLecture.empty() && FPlanLecture.back().Genre == genre)
      FPlanLecture.back().Fin = indice + 1;
    else
      FPlanLecture.push_back(TEtapeLecture{genre, indice, indice + 1});
  }
  // Both lists are shared by the raw steps, each of which keeps only its range of indices in them.
  // They are therefore emptied once, before the first step is planned.
  FCopiesBrutes.clear();
  FBornesBrutes.clear();
  for (TEtapeLecture& etape : FPlanLecture)
    if (etape.Genre == TEtapeLecture::elBruts) PlanifierCopiesBrutes(etape);
  // A new number tells the records that hold this one that their flat plans were made from its
  // former layout.
  FDisposition = NouvelleDisposition();
  FPlanAplati = {};
  // The comparison of serializers made for the former plan says nothing about the new one, so its
  // generation is forgotten.
  FGenerationControlesAplatis.store(0, std::memory_order_relaxed);
  FAplati = Aplatir(0, FPlanAplati);
  // A flattening that gave up midway leaves a partial list, which is dropped along with the
  // references it holds.
  if (!FAplati) FPlanAplati = {};
}

// The nested records' plans as they stand now: each was laid out before the
// record holding it.
bool TSerialisateurParametreRecord::Aplatir(int32_t ABase, TPlanAplati& APlan) const {
  // A nested record whose fields changed in number since its census has no usable plan, and the
  // whole flattening fails with it.
  if (FLecturesDirectes.size() != static_cast<size_t>(FChamps.Nombre())) return false;
  const auto ajouterBloc = [&APlan](int32_t AOffset, int32_t AOctets) {
    if (AOctets <= 0) return;
    if (!APlan.Ecritures.empty()) {
      TEcritureAplatie& precedente = APlan.Ecritures.back();
      // Joins a block to the previous one when they touch, even across the edge of a nested
      // record: 8 bytes at 0 followed by 4 bytes at 8 become 12 bytes at 0. A gap of padding
      // prevents it, so padding does not travel.
      if (precedente.Genre == TEcritureAplatie::eaBloc && precedente.Offset + precedente.Octets == AOffset) {
        precedente.Octets += AOctets;
        return;
      }
    }
    APlan.Ecritures.push_back(TEcritureAplatie{TEcritureAplatie::eaBloc, AOffset, AOctets, nullptr});
  };
  for (const TEtapeLecture& etape : FPlanLecture) {
    for (auto i = static_cast<size_t>(etape.Premier); i < static_cast<size_t>(etape.Fin); ++i) {
      const TLectureDirecteChamp& lecture = FLecturesDirectes[i];
      // A single field without a direct way makes the flat plan impossible, because the plan has
      // no container to fall back on.
      if (!lecture.Serialisateur || !LectureDirecteValide(i)) return false;
      // Notes which serializer the field had when the plan was made; EcrireAplati compares the
      // pair before relying on the plan.
      APlan.Controles.push_back(TControleAplati{FChamps.Parametres[i], lecture.Serialisateur.Get()});
    }
    if (etape.Genre == TEtapeLecture::elBruts) {
      // Reuses the copies planned for the step, moved by the record's place in the outermost one:
      // with a base of 16, a copy at 4 is written from 20.
      for (auto c = static_cast<size_t>(etape.PremiereCopie); c < static_cast<size_t>(etape.FinCopies); ++c)
        ajouterBloc(ABase + FCopiesBrutes[c].Offset, FCopiesBrutes[c].Octets);
      continue;
    }
    for (auto i = static_cast<size_t>(etape.Premier); i < static_cast<size_t>(etape.Fin); ++i) {
      const TLectureDirecteChamp& lecture = FLecturesDirectes[i];
      const int32_t offset = ABase + FChamps.Parametres[i]->Offset;
      if (lecture.Texte) {
        APlan.Ecritures.push_back(TEcritureAplatie{TEcritureAplatie::eaTexte, offset, 0, nullptr});
        continue;
      }
      if (lecture.Record != nullptr) {
        // Listed before going down into the nested record, so that parents precede their children,
        // an order the check in EcrireAplati relies on. The reference held keeps the nested record
        // alive as long as the plan.
        APlan.Dispositions.push_back(TDispositionAplatie{IPtr<TSerialisateurParametreRecord>(lecture.Record),
                                                         lecture.Record->FDisposition});
        // The field's absolute offset becomes the base of the nested record, whose writes are
        // added to the same lists.
        if (!lecture.Record->Aplatir(offset, APlan)) return false;
        continue;
      }
      switch (lecture.Ecriture) {
        case TLectureDirecteChamp::ecOctets:
          APlan.Ecritures.push_back(TEcritureAplatie{TEcritureAplatie::eaOctets, offset, 0, nullptr});
          break;
        case TLectureDirecteChamp::ecTableauOctets:
          // The serializer of the elements can be replaced without touching that of the array, so
          // it gets a check of its own.
          APlan.Controles.push_back(TControleAplati{IPtr<TInfoParametreServiceInvocable>(lecture.Tableau->Elements()),
                                                    lecture.ElementsTableau.Get()});
          // For an array, the octet count is the size of one element and not of the block, whose
          // length is known only when a value is written.
          APlan.Ecritures.push_back(TEcritureAplatie{TEcritureAplatie::eaTableauOctets, offset,
                                                     lecture.Tableau->Elements()->Taille(), nullptr});
          break;
        case TLectureDirecteChamp::ecDepuisStockage:
          APlan.Ecritures.push_back(
              TEcritureAplatie{TEcritureAplatie::eaDepuisStockage, offset, 0, lecture.DepuisStockage});
          break;
        // Such a field has no serializer noted and is already turned away by the check at the head
        // of the step.
        case TLectureDirecteChamp::ecConteneur:
          return false;
      }
    }
  }
  return true;
}

// The same bytes as the walk of EcrireDepuisStockage into a binary formatter,
// where consecutive blocks of raw bytes are one block.
bool TSerialisateurParametreRecord::EcrireAplati(const uint8_t* AStockage, IFormatter& AFormateur) const {
  // Each refusal comes before the first byte is written, so the caller can still write the whole
  // record another way after a false. A new check must keep to this order, or bytes would be sent
  // twice.
  if (!FAplati) return false;
  // Parents first: a record still laid out as it was still holds the nested
  // records and fields listed after it.
  for (const TDispositionAplatie& disposition : FPlanAplati.Dispositions)
    if (disposition.Record->FDisposition != disposition.Disposition) return false;
  // The fields' serializers are compared only after some description's
  // changed since they were last found as the plan has them.
  const uint64_t generation = TInfoParametreServiceInvocable::GenerationChamps();
  if (FGenerationControlesAplatis.load(std::memory_order_relaxed) != generation) {
    for (const TControleAplati& controle : FPlanAplati.Controles)
      if (controle.Champ->Serialisateur.Get() != controle.Serialisateur) return false;
    // Stores the generation read before the comparison, not a fresh one: a change made meanwhile
    // carries a later number and causes a new comparison at the next write.
    FGenerationControlesAplatis.store(generation, std::memory_order_relaxed);
  }
  for (const TEcritureAplatie& ecriture : FPlanAplati.Ecritures) {
    const uint8_t* valeur = AStockage + ecriture.Offset;
    switch (ecriture.Genre) {
      case TEcritureAplatie::eaBloc:
        AFormateur.EcrireOctetsBruts(valeur, ecriture.Octets);
        break;
      case TEcritureAplatie::eaTexte:
        // The storage is plain bytes in which a String was built; launder gives access to that
        // object through the byte address.
        AFormateur.EcrireString(*std::launder(reinterpret_cast<const String*>(valeur)));
        break;
      case TEcritureAplatie::eaOctets: {
        const auto& octets = *std::launder(reinterpret_cast<const std::vector<uint8_t>*>(valeur));
        AFormateur.EcrireInteger(static_cast<int32_t>(octets.size()));
        AFormateur.EcrireOctetsBruts(octets.data(), static_cast<int64_t>(octets.size()));
        break;
      }
      case TEcritureAplatie::eaTableauOctets: {
        const void* elements = nullptr;
        // A dynamic array's value is a pointer to its elements, copied out of the storage as
        // bytes.
        std::memcpy(&elements, valeur, sizeof elements);
        const int64_t nombre = NombreElementsTableauDynamique(elements);
        AFormateur.EcrireInteger(static_cast<int32_t>(nombre));
        // The count times the size of one element, in 64 bits: 3 elements of 4 bytes send the
        // integer 3, then 12 bytes. An empty array sends only its count.
        if (nombre > 0) AFormateur.EcrireOctetsBruts(elements, nombre * static_cast<int64_t>(ecriture.Octets));
        break;
      }
      case TEcritureAplatie::eaDepuisStockage:
        ecriture.DepuisStockage->EcrireDepuisStockage(valeur, AFormateur);
        break;
    }
  }
  return true;
}

// Turns a run of raw fields into as few copies as possible. Take 4 bytes at 0, 2 bytes at 4, and 3
// useful bytes of 4 at 8: the first two join as 6 bytes at 0, the third stays apart as 3 bytes at
// 8 with 1 to clear, and the run takes 9 bytes on the wire.
void TSerialisateurParametreRecord::PlanifierCopiesBrutes(TEtapeLecture& AEtape) {
  AEtape.PremiereCopie = static_cast<int32_t>(FCopiesBrutes.size());
  AEtape.PremiereBorne = static_cast<int32_t>(FBornesBrutes.size());
  int64_t octets = 0;
  for (auto i = static_cast<size_t>(AEtape.Premier); i < static_cast<size_t>(AEtape.Fin); ++i) {
    TSerialisateurParametreRaw& brut = *FLecturesDirectes[i].Brut;
    const int32_t offset = FChamps.Parametres[i]->Offset;
    // Kept in a list apart, since a joined copy no longer tells where each field begins or which
    // serializer bounds it.
    if (brut.EstBorne()) FBornesBrutes.emplace_back(offset, &brut);
    const int32_t utile = brut.TailleUtile();
    // The census admits only classes that keep the base's size.
    const int32_t efface = std::max(brut.TSerialisateurParametreRaw::Taille() - utile, 0);
    octets += utile;
    // A field right after the previous one's bytes, which clears nothing,
    // joins its copy.
    if (FCopiesBrutes.size() > static_cast<size_t>(AEtape.PremiereCopie)) {
      TCopieBrute& precedente = FCopiesBrutes.back();
      // A copy that ends with bytes to clear cannot be extended, because those bytes lie between
      // it and the next field and do not come from the wire. The joined copy takes over the new
      // field's bytes to clear, which may close it in turn.
      if (precedente.Efface == 0 && precedente.Offset + precedente.Octets == offset) {
        precedente.Octets += utile;
        precedente.Efface = efface;
        continue;
      }
    }
    FCopiesBrutes.push_back(TCopieBrute{offset, utile, efface});
  }
  // The layout has bounded each field, hence their sum.
  AEtape.Octets = static_cast<int32_t>(octets);
  AEtape.FinCopies = static_cast<int32_t>(FCopiesBrutes.size());
  AEtape.FinBornes = static_cast<int32_t>(FBornesBrutes.size());
}

bool TSerialisateurParametreRecord::LireBrutsHorsPlace(const TEtapeLecture& AEtape, uint8_t* AStockage,
                                                       IFormatter& AFormateur) const {
  // Copied out, when they fit (most records' runs of numbers, dates and
  // flags do).
  std::array<uint8_t, 256> octets;
  // Refuses before reading anything, so the caller can still read the run in another way.
  if (AEtape.Octets > static_cast<int32_t>(octets.size())) return false;
  // The whole run is read before the storage is touched: a read that throws here leaves the
  // record's fields as they were.
  AFormateur.LireBuffer(octets.data(), AEtape.Octets);
  CopierBruts(AEtape, AStockage, octets.data());
  return true;
}

// Each text goes on its own way: the run needs no check of all its fields
// first.
void TSerialisateurParametreRecord::LireTextes(const TEtapeLecture& AEtape, uint8_t* AStockage,
                                               TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                               TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  for (int32_t i = AEtape.Premier; i < AEtape.Fin; ++i) {
    const auto indice = static_cast<size_t>(i);
    // Checked for each text as its turn comes. One whose serializer was replaced goes through the
    // general way alone, and the texts after it still go straight to the storage.
    if (LectureDirecteValide(indice)) [[likely]]
      AFormateur.LireStringDans(*reinterpret_cast<String*>(AStockage + FChamps.Parametres[indice]->Offset));
    else
      LireChampsUnParUn(i, i + 1, AStockage, AConteneur, AFormateur, AFormat, AContenuSeul);
  }
}

bool TSerialisateurParametreRecord::LireChampDirectement(int32_t AIndice, uint8_t* AStockage,
                                                         IFormatter& AFormateur) const {
  const auto indice = static_cast<size_t>(AIndice);
  if (indice >= FLecturesDirectes.size()) return false;
  const TLectureDirecteChamp& lecture = FLecturesDirectes[indice];
  // False means that nothing was read and that the caller must read the field through its
  // container. Nested records, byte arrays and arrays end here too, as only raw values and texts
  // are read in place.
  if ((lecture.Brut == nullptr && !lecture.Texte) || !LectureDirecteValide(indice)) return false;
  const TInfoParametreServiceInvocable& champ = *FChamps.Get(AIndice);
  // Both branches call the reading code of the field's own serializer, so bounds and cleared bytes
  // are handled as in a reading through a container.
  if (lecture.Brut != nullptr)
    lecture.Brut->LireValeur(AStockage + champ.Offset, AFormateur);
  else
    TSerialisateurParametreString::LireValeur(AStockage + champ.Offset, AFormateur);
  return true;
}

bool TSerialisateurParametreRecord::EstGere() {
  for (int32_t i = 0; i < FChamps.Nombre(); ++i)
    if (FChamps.Get(i)->EstGere()) return true;
  // A record holding no managed field, an empty one included, is not managed itself.
  return false;
}

void TSerialisateurParametreRecord::CreerSousConteneurs(TConteneurParametre& AConteneur) {
  // One sub-container per field, at the field's own index: reading and writing find a field's
  // container by that index alone.
  AConteneur.SetNombreSousConteneurs(FChamps.Nombre());
  for (int32_t i = 0; i < FChamps.Nombre(); ++i) AConteneur.SetSousConteneurs(i, FChamps.Get(i)->CreerConteneur());
}

void TSerialisateurParametreRecord::LibererSousConteneurs(TConteneurParametre& AConteneur) {
  // Bounded by both counts, because the list of fields may have changed since the containers were
  // made.
  for (int32_t i = 0; i < AConteneur.NombreSousConteneurs() && i < FChamps.Nombre(); ++i)
    FChamps.Get(i)->LibererConteneur(AConteneur.GetSousConteneurs(i), false);
  AConteneur.SetNombreSousConteneurs(0);
}

TInfoParametreServiceInvocable& TSerialisateurParametreRecord::Partie(int32_t AIndice, int32_t& ADecalage) {
  TInfoParametreServiceInvocable& champ = *FChamps.Get(AIndice);
  ADecalage = champ.Offset;
  return champ;
}

// Every field is copied out before any is written, so that a coupled field
// is seen with the value of this same record.
bool TSerialisateurParametreRecord::EcritDirectement(size_t AIndice) const {
  if (AIndice >= FLecturesDirectes.size()) return false;
  const TLectureDirecteChamp& lecture = FLecturesDirectes[AIndice];
  // Raw fields are left out and take the copy through their container in EcrireChamps;
  // EcrireDepuisStockage is the walk that writes them from the storage.
  return (lecture.Texte || lecture.Record != nullptr) && LectureDirecteValide(AIndice);
}

void TSerialisateurParametreRecord::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                           TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  EcrireChamps(static_cast<const uint8_t*>(AConteneur->GetAdresseValeur()), AConteneur, AFormateur, AFormat,
               AContenuSeul);
}

// Each field is copied into its sub-container, then written from there; a
// text or a record (its serializer still the census's) is written straight
// from the storage instead, saving the copy of its characters or fields,
// unless a field of the record reads another's sub-container while it
// writes (a coupling).
void TSerialisateurParametreRecord::EcrireChamps(const uint8_t* AStockage, TConteneurParametre* AConteneur,
                                                 IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
                                                 bool AContenuSeul) {
  const auto nombre = static_cast<size_t>(FChamps.Nombre());
  bool directs = FLecturesDirectes.size() == nombre;
  // One coupled container is enough to send the whole record through the containers, since the
  // field it reads could be one of those written directly.
  for (size_t i = 0; i < nombre && directs; ++i)
    directs = AConteneur->GetSousConteneurs(static_cast<int32_t>(i))->NombreConteneursCouples() == 0;
  for (size_t i = 0; i < nombre; ++i) {
    if (directs && EcritDirectement(i)) continue;
    TInfoParametreServiceInvocable* champ = FChamps.Parametres[i].Get();
    champ->Serialisateur->CopierValeur(AStockage + champ->Offset,
                                       AConteneur->GetSousConteneurs(static_cast<int32_t>(i))->GetAdresseValeur(), false);
  }
  for (size_t i = 0; i < nombre; ++i) {
    TInfoParametreServiceInvocable* champ = FChamps.Parametres[i].Get();
    TConteneurParametre* sousConteneur = AConteneur->GetSousConteneurs(static_cast<int32_t>(i));
    // Repeats the test of the first loop and must agree with it: a field skipped there has no
    // current value in its container and can only be written from the storage.
    if (!directs || !EcritDirectement(i))
      champ->Ecrire(sousConteneur, AFormateur, AFormat, AContenuSeul);
    else if (FLecturesDirectes[i].Texte)
      AFormateur.EcrireString(*std::launder(reinterpret_cast<const String*>(AStockage + champ->Offset)));
    else
      FLecturesDirectes[i].Record->EcrireChamps(AStockage + champ->Offset, sousConteneur, AFormateur, AFormat,
                                                AContenuSeul);
  }
}

// No container of the record is checked for couplings: walking them all
// would cost about as much as the copies saved.
void TSerialisateurParametreRecord::EcrireSansCouplage(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                       TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  // With a plan made for another number of fields, the general writing takes over, which depends
  // on no plan.
  if (FLecturesDirectes.size() != static_cast<size_t>(FChamps.Nombre())) {
    Ecrire(AConteneur, AFormateur, AFormat, AContenuSeul);
    return;
  }
  const auto* stockage = static_cast<const uint8_t*>(AConteneur->GetAdresseValeur());
  const bool binaire = FormateurLitBuffersALaSuite(AFormateur);
  // Tried for binary formatters only, because joined blocks would change what a text formatter
  // produces. On a refusal nothing has been written and the walk below starts from the first
  // field.
  if (binaire && EcrireAplati(stockage, AFormateur)) return;
  EcrireDepuisStockage(stockage, AConteneur, AFormateur, AFormat, AContenuSeul, binaire);
}

// Inlined in the walk below, its only caller: a field costs no call.
[[gnu::always_inline]] inline bool TSerialisateurParametreRecord::EcrireChampDepuisStockage(
    size_t AIndice, const uint8_t* AStockage, TConteneurParametre* AConteneur, IFormatter& AFormateur,
    TypeClasseFormatSerialisation AFormat, bool AContenuSeul, bool ABinaire) {
  // As in the other returns of false below, nothing has been written yet, so the caller can send
  // the field through its container.
  if (!LectureDirecteValide(AIndice)) return false;
  const TLectureDirecteChamp& lecture = FLecturesDirectes[AIndice];
  const uint8_t* valeur = AStockage + FChamps.Parametres[AIndice]->Offset;
  if (lecture.Brut != nullptr) {
    lecture.Brut->EcrireValeur(valeur, AFormateur);
    return true;
  }
  if (lecture.Texte) {
    AFormateur.EcrireString(*std::launder(reinterpret_cast<const String*>(valeur)));
    return true;
  }
  if (lecture.Record != nullptr) {
    // The matching sub-container goes along with the storage, for those nested fields that still
    // need a container of their own.
    lecture.Record->EcrireDepuisStockage(valeur, AConteneur->GetSousConteneurs(static_cast<int32_t>(AIndice)),
                                         AFormateur, AFormat, AContenuSeul, ABinaire);
    return true;
  }
  switch (lecture.Ecriture) {
    case TLectureDirecteChamp::ecConteneur:
      return false;
    case TLectureDirecteChamp::ecOctets: {
      const auto& octets = *std::launder(reinterpret_cast<const std::vector<uint8_t>*>(valeur));
      // Must produce the same bytes as TSerialisateurParametreOctets::Ecrire, the count and then
      // the content, as must the flat writing: the reader cannot tell which way was taken.
      AFormateur.EcrireInteger(static_cast<int32_t>(octets.size()));
      AFormateur.EcrireOctetsBruts(octets.data(), static_cast<int64_t>(octets.size()));
      return true;
    }
    case TLectureDirecteChamp::ecTableauOctets: {
      // As the array's Ecrire writes whole bytes into a binary formatter:
      // the count, then the elements as one block.
      if (!ABinaire || lecture.Tableau->Elements()->Serialisateur.Get() != lecture.ElementsTableau.Get()) return false;
      const void* elements = nullptr;
      std::memcpy(&elements, valeur, sizeof elements);
      const int64_t nombre = NombreElementsTableauDynamique(elements);
      AFormateur.EcrireInteger(static_cast<int32_t>(nombre));
      if (nombre > 0)
        AFormateur.EcrireOctetsBruts(elements, nombre * static_cast<int64_t>(lecture.Tableau->Elements()->Taille()));
      return true;
    }
    case TLectureDirecteChamp::ecDepuisStockage:
      lecture.DepuisStockage->EcrireDepuisStockage(valeur, AFormateur);
      return true;
  }
  return false;
}

// The runs of raw fields follow the reading plan, the other fields go one by
// one.
void TSerialisateurParametreRecord::EcrireDepuisStockage(const uint8_t* AStockage, TConteneurParametre* AConteneur,
                                                         IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
                                                         bool AContenuSeul, bool ABinaire) {
  for (const TEtapeLecture& etape : FPlanLecture) {
    if (etape.Genre == TEtapeLecture::elBruts && ABinaire) {
      // The whole run is checked before any of it is written: a joined copy can span several
      // fields, so one replaced serializer rules out the copies of the run.
      bool valides = true;
      for (auto i = static_cast<size_t>(etape.Premier); i < static_cast<size_t>(etape.Fin) && valides; ++i)
        valides = LectureDirecteValide(i);
      if (valides) {
        // The useful bytes of each field, consecutive fields in one block:
        // a binary formatter writes n bytes at once as it writes them one
        // by one.
        for (auto c = static_cast<size_t>(etape.PremiereCopie); c < static_cast<size_t>(etape.FinCopies); ++c)
          AFormateur.EcrireOctetsBruts(AStockage + FCopiesBrutes[c].Offset, FCopiesBrutes[c].Octets);
        continue;
      }
    }
    // Reached by texts and other fields, by raw runs no longer valid, and by raw runs going to a
    // text formatter, which needs each field written separately.
    for (auto i = static_cast<size_t>(etape.Premier); i < static_cast<size_t>(etape.Fin); ++i)
      if (!EcrireChampDepuisStockage(i, AStockage, AConteneur, AFormateur, AFormat, AContenuSeul, ABinaire))
        EcrireChampParConteneur(i, AStockage, AConteneur, AFormateur, AFormat, AContenuSeul);
  }
}

void TSerialisateurParametreRecord::EcrireChampParConteneur(size_t AIndice, const uint8_t* AStockage,
                                                            TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                            TypeClasseFormatSerialisation AFormat,
                                                            bool AContenuSeul) {
  TInfoParametreServiceInvocable* champ = FChamps.Parametres[AIndice].Get();
  TConteneurParametre* sousConteneur = AConteneur->GetSousConteneurs(static_cast<int32_t>(AIndice));
  // Copying just before writing, one field at a time, is correct only without couplings: a field
  // that looked at a later sibling's container would find its former value there.
  champ->Serialisateur->CopierValeur(AStockage + champ->Offset, sousConteneur->GetAdresseValeur(), false);
  champ->Ecrire(sousConteneur, AFormateur, AFormat, AContenuSeul);
}

// Raw fields clear their whole memory and texts go empty, as their own
// releases do; the other fields release themselves.
void TSerialisateurParametreRecord::LibererValeur(void* AAdresse, bool ALiberer) {
  const auto nombre = static_cast<size_t>(FChamps.Nombre());
  // Without a plan for the present fields, the base's release does the work.
  if (FLecturesDirectes.size() != nombre) {
    TSerialisateurParametreEnParties::LibererValeur(AAdresse, ALiberer);
    return;
  }
  auto* stockage = static_cast<uint8_t*>(AAdresse);
  for (const TEtapeLecture& etape : FPlanLecture) {
    if (etape.Genre == TEtapeLecture::elBruts) {
      bool valides = true;
      for (auto i = static_cast<size_t>(etape.Premier); i < static_cast<size_t>(etape.Fin) && valides; ++i)
        valides = LectureDirecteValide(i);
      if (valides) {
        for (auto c = static_cast<size_t>(etape.PremiereCopie); c < static_cast<size_t>(etape.FinCopies); ++c) {
          const TCopieBrute& copie = FCopiesBrutes[c];
          // Covers the useful bytes and those after them: the copy of 3 bytes with 1 to clear
          // zeroes 4. Joined fields are cleared together.
          std::memset(stockage + copie.Offset, 0, static_cast<size_t>(copie.Octets + copie.Efface));
        }
        continue;
      }
    }
    for (auto i = static_cast<size_t>(etape.Premier); i < static_cast<size_t>(etape.Fin); ++i) {
      TInfoParametreServiceInvocable& champ = *FChamps.Parametres[i];
      // The exchange leaves an empty text in place and hands out the former one, which is
      // destroyed at the end of the statement. A text whose serializer was replaced releases
      // itself through the other branch.
      if (etape.Genre == TEtapeLecture::elTextes && LectureDirecteValide(i))
        (void)std::exchange(*std::launder(reinterpret_cast<String*>(stockage + champ.Offset)), String());
      else
        champ.LibererValeur(stockage + champ.Offset, ALiberer);
    }
  }
}

void TSerialisateurParametreRecord::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                         TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  auto* stockage = static_cast<uint8_t*>(AConteneur->GetAdresseValeur());
  // A plan made for another list of fields (refilled, not laid out again)
  // is not followed.
  if (FLecturesDirectes.size() != static_cast<size_t>(FChamps.Nombre())) {
    LireChampsUnParUn(0, FChamps.Nombre(), stockage, AConteneur, AFormateur, AFormat, AContenuSeul);
    return;
  }
  // Asked once for the record and not for each step, as the formatter stays the same throughout.
  const bool buffersALaSuite = FormateurLitBuffersALaSuite(AFormateur);
  for (const TEtapeLecture& etape : FPlanLecture) {
    if (etape.Genre == TEtapeLecture::elTextes) {
      LireTextes(etape, stockage, AConteneur, AFormateur, AFormat, AContenuSeul);
      continue;
    }
    // A run refused by LireBruts is read field by field from its first one, as are raw runs from a
    // text formatter.
    if (etape.Genre == TEtapeLecture::elBruts && buffersALaSuite && LireBruts(etape, stockage, AFormateur)) continue;
    LireChampsUnParUn(etape.Premier, etape.Fin, stockage, AConteneur, AFormateur, AFormat, AContenuSeul);
  }
}

void TSerialisateurParametreRecord::LireChampsUnParUn(int32_t APremier, int32_t AFin, uint8_t* AStockage,
                                                      TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                      TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  for (int32_t i = APremier; i < AFin; ++i) {
    if (LireChampDirectement(i, AStockage, AFormateur)) continue;
    TInfoParametreServiceInvocable* champ = FChamps.Get(i);
    TConteneurParametre* sousConteneur = AConteneur->GetSousConteneurs(i);
    // A content-only reading fills what the value already refers to, so the container must first
    // receive the current value, such as the object pointer that TSerialisateurParametreObject
    // fills in place.
    if (AContenuSeul)
      champ->Serialisateur->CopierValeur(AStockage + champ->Offset, sousConteneur->GetAdresseValeur(), false);
    champ->Lire(sousConteneur, AFormateur, AFormat, AContenuSeul);
    // Brought back to the storage in both modes, since a full reading leaves its new value only in
    // the container.
    champ->Serialisateur->CopierValeur(sousConteneur->GetAdresseValeur(), AStockage + champ->Offset, false);
  }
}

void TSerialisateurParametreRecord::SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur.EcrireBooleen(FEstCompacte);
  // Offsets and total size are not written: the reader computes them from the fields and the
  // compact flag, which is why the flag must travel.
  FChamps.Serialiser(AFormateur, AFormat);
}

void TSerialisateurParametreRecord::DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  FEstCompacte = AFormateur.LireBooleen();
  // Emptied first, so that the fields read replace those of an earlier description.
  FChamps.Vider();
  FChamps.Deserialiser(AFormateur, AFormat);
  // Must follow both the flag and the fields. The sizes came from the stream, and the limits on
  // the whole record are applied here.
  CalculerDisposition();
}

void TSerialisateurParametreRecord::SerialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  // The older form starts with the record's size, which DeserialiserGeneriqueV1 reads to keep its
  // place and then drops.
  AFormateur.EcrireInteger(FTaille);
  FChamps.Serialiser(AFormateur, TFSSerialisationGeneriqueV1SousParametre::Classe());
}

// The size read is recomputed from the fields; the older form knows no
// compact records.
void TSerialisateurParametreRecord::DeserialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  (void)AFormateur.LireInteger();
  FEstCompacte = false;
  FChamps.Vider();
  FChamps.Deserialiser(AFormateur, TFSSerialisationGeneriqueV1SousParametre::Classe());
  // Computed with the flag set to false just above, so fields read in the older form are placed by
  // their alignments.
  CalculerDisposition();
}

void TSerialisateurParametreRecord::SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  EcrireSection(AFormateur, u"Taille", [&] { AFormateur.EcrireInteger(FTaille); });
  EcrireSection(AFormateur, u"InfoChamps", [&] { FChamps.SerialiserPourTrace(AFormateur, AFormat); });
}

void EcrireValeurSeule(ISerialisateurParametre& ASerialisateur, TConteneurParametre* AConteneur,
                       IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  // Only the exact record class takes the shorter way. A subclass goes through its virtual Ecrire,
  // as it may write in a form of its own that EcrireSansCouplage would bypass.
  if (typeid(ASerialisateur) == typeid(TSerialisateurParametreRecord)) {
    TranstyperMemorise<TSerialisateurParametreRecord>(&ASerialisateur)
        ->EcrireSansCouplage(AConteneur, AFormateur, AFormat, AContenuSeul);
    return;
  }
  ASerialisateur.Ecrire(AConteneur, AFormateur, AFormat, AContenuSeul);
}

}  // namespace ql
