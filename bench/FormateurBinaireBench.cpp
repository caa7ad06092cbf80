// The binary formatter's cost per value, as the remote-call path pays it:
// typed writes and reads of integers, doubles and short strings through the
// formatter interface, into and out of one in-memory stream. Measured against
// a named peer: a plain writer of the same bytes into a std::vector<uint8_t>
// (memcpy of each value, the same UTF-8 conversion for texts) and a plain
// reader of them, over 10^6 integers and 10^6 (integer, short text) records.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"

namespace ql {
namespace {

constexpr int32_t kValeursParTour = 256;
constexpr int32_t kNombreGrand = 1000000;

// Each round writes kValeursParTour values with AEcrire (given the formatter
// and the rank), then reads them back with ALire.
template <class FEcrire, class FLire>
void MesurerEcritureLecture(benchmark::State& AEtat, FEcrire&& AEcrire, FLire&& ALire) {
  TMemoryStream flux;
  IPtr<IFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  for (auto _ : AEtat) {
    flux.SetPosition(0);
    for (int32_t i = 0; i < kValeursParTour; ++i) AEcrire(*formateur, i);
    flux.SetPosition(0);
    for (int32_t i = 0; i < kValeursParTour; ++i) benchmark::DoNotOptimize(ALire(*formateur));
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * kValeursParTour);
}

void BM_EcrireLireIntegers(benchmark::State& AEtat) {
  MesurerEcritureLecture(
      AEtat, [](IFormatter& AFormateur, int32_t ARang) { AFormateur.EcrireInteger(ARang); },
      [](IFormatter& AFormateur) { return AFormateur.LireInteger(); });
}

void BM_EcrireLireDoubles(benchmark::State& AEtat) {
  MesurerEcritureLecture(
      AEtat, [](IFormatter& AFormateur, int32_t ARang) { AFormateur.EcrireDouble(ARang * 0.5); },
      [](IFormatter& AFormateur) { return AFormateur.LireDouble(); });
}

void BM_EcrireLireStrings(benchmark::State& AEtat) {
  const String texte = u"session-0042";
  MesurerEcritureLecture(
      AEtat, [&](IFormatter& AFormateur, int32_t) { AFormateur.EcrireString(texte); },
      [](IFormatter& AFormateur) { return AFormateur.LireString(); });
}

BENCHMARK(BM_EcrireLireIntegers);
BENCHMARK(BM_EcrireLireDoubles);
BENCHMARK(BM_EcrireLireStrings);

// ---- 10^6 values, against the plain writer and reader ----

const String& TexteEnregistrement(int32_t ARang) {
  static const String textes[] = {u"session-0042", u"Évreux", u"bonjour", u"a"};
  return textes[ARang & 3];
}

// The peer: the same bytes appended to a vector, read back with a bound check.
class TEcrivainVecteur {
 public:
  std::vector<uint8_t> Octets;
  template <class T>
  void Ecrire(T AValeur) {
    const size_t taille = Octets.size();
    Octets.resize(taille + sizeof(T));
    std::memcpy(Octets.data() + taille, &AValeur, sizeof(T));
  }
  void EcrireTexte(StringView ATexte) {
    FUtf8.clear();
    AjouterUtf8(FUtf8, ATexte);
    Ecrire(static_cast<int32_t>(FUtf8.size()));
    Octets.insert(Octets.end(), FUtf8.begin(), FUtf8.end());
  }

 private:
  std::string FUtf8;
};

class TLecteurVecteur {
 public:
  explicit TLecteurVecteur(const std::vector<uint8_t>& AOctets) : FOctets(AOctets) {}
  template <class T>
  T Lire() {
    if (FOctets.size() - FPosition < sizeof(T)) throw EReadError(u"");
    T valeur;
    std::memcpy(&valeur, FOctets.data() + FPosition, sizeof(T));
    FPosition += sizeof(T);
    return valeur;
  }
  String LireTexte() {
    const int32_t taille = Lire<int32_t>();
    if (taille < 0 || FOctets.size() - FPosition < static_cast<size_t>(taille)) throw EReadError(u"");
    const auto* debut = reinterpret_cast<const char*>(FOctets.data() + FPosition);
    FPosition += static_cast<size_t>(taille);
    return Utf8VersString(std::string_view(debut, static_cast<size_t>(taille)));
  }

 private:
  const std::vector<uint8_t>& FOctets;
  size_t FPosition = 0;
};

void EcrireIntegers(IFormatter& AFormateur) {
  for (int32_t i = 0; i < kNombreGrand; ++i) AFormateur.EcrireInteger(i);
}
void EcrireEnregistrements(IFormatter& AFormateur) {
  for (int32_t i = 0; i < kNombreGrand; ++i) {
    AFormateur.EcrireInteger(i);
    AFormateur.EcrireString(TexteEnregistrement(i));
  }
}

// Each round writes the values anew into the same stream.
void MesurerEcritureFormateur(benchmark::State& AEtat, void (*AEcrire)(IFormatter&)) {
  TMemoryStream flux;
  IPtr<IFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  for (auto _ : AEtat) {
    flux.SetSize(0);
    AEcrire(*formateur);
    benchmark::DoNotOptimize(flux.Memory());
  }
}

// Each round reads back what AEcrire wrote once, with ALire.
template <class FLire>
void MesurerLectureFormateur(benchmark::State& AEtat, void (*AEcrire)(IFormatter&), FLire&& ALire) {
  TMemoryStream flux;
  IPtr<IFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  AEcrire(*formateur);
  for (auto _ : AEtat) {
    flux.SetPosition(0);
    size_t somme = 0;
    for (int32_t i = 0; i < kNombreGrand; ++i) somme += ALire(*formateur);
    benchmark::DoNotOptimize(somme);
  }
}

template <class FEcrire>
void MesurerEcritureVecteur(benchmark::State& AEtat, FEcrire&& AEcrire) {
  TEcrivainVecteur ecrivain;
  for (auto _ : AEtat) {
    ecrivain.Octets.clear();
    for (int32_t i = 0; i < kNombreGrand; ++i) AEcrire(ecrivain, i);
    benchmark::DoNotOptimize(ecrivain.Octets.data());
  }
}

template <class FEcrire, class FLire>
void MesurerLectureVecteur(benchmark::State& AEtat, FEcrire&& AEcrire, FLire&& ALire) {
  TEcrivainVecteur ecrivain;
  for (int32_t i = 0; i < kNombreGrand; ++i) AEcrire(ecrivain, i);
  for (auto _ : AEtat) {
    TLecteurVecteur lecteur(ecrivain.Octets);
    size_t somme = 0;
    for (int32_t i = 0; i < kNombreGrand; ++i) somme += ALire(lecteur);
    benchmark::DoNotOptimize(somme);
  }
}

void EcrireIntegerVecteur(TEcrivainVecteur& AEcrivain, int32_t ARang) { AEcrivain.Ecrire(ARang); }
void EcrireEnregistrementVecteur(TEcrivainVecteur& AEcrivain, int32_t ARang) {
  AEcrivain.Ecrire(ARang);
  AEcrivain.EcrireTexte(TexteEnregistrement(ARang));
}
size_t LireIntegerFormateur(IFormatter& AFormateur) { return static_cast<size_t>(AFormateur.LireInteger()); }
size_t LireEnregistrementFormateur(IFormatter& AFormateur) {
  const size_t valeur = static_cast<size_t>(AFormateur.LireInteger());
  return valeur + AFormateur.LireString().size();
}
size_t LireIntegerVecteur(TLecteurVecteur& ALecteur) { return static_cast<size_t>(ALecteur.Lire<int32_t>()); }
size_t LireEnregistrementVecteur(TLecteurVecteur& ALecteur) {
  const size_t valeur = static_cast<size_t>(ALecteur.Lire<int32_t>());
  return valeur + ALecteur.LireTexte().size();
}

void BM_Integers1M_Ecrire_Formateur(benchmark::State& AEtat) { MesurerEcritureFormateur(AEtat, EcrireIntegers); }
void BM_Integers1M_Ecrire_Vecteur(benchmark::State& AEtat) { MesurerEcritureVecteur(AEtat, EcrireIntegerVecteur); }
void BM_Integers1M_Lire_Formateur(benchmark::State& AEtat) {
  MesurerLectureFormateur(AEtat, EcrireIntegers, LireIntegerFormateur);
}
void BM_Integers1M_Lire_Vecteur(benchmark::State& AEtat) {
  MesurerLectureVecteur(AEtat, EcrireIntegerVecteur, LireIntegerVecteur);
}
void BM_Enregistrements1M_Ecrire_Formateur(benchmark::State& AEtat) {
  MesurerEcritureFormateur(AEtat, EcrireEnregistrements);
}
void BM_Enregistrements1M_Ecrire_Vecteur(benchmark::State& AEtat) {
  MesurerEcritureVecteur(AEtat, EcrireEnregistrementVecteur);
}
void BM_Enregistrements1M_Lire_Formateur(benchmark::State& AEtat) {
  MesurerLectureFormateur(AEtat, EcrireEnregistrements, LireEnregistrementFormateur);
}
void BM_Enregistrements1M_Lire_Vecteur(benchmark::State& AEtat) {
  MesurerLectureVecteur(AEtat, EcrireEnregistrementVecteur, LireEnregistrementVecteur);
}

BENCHMARK(BM_Integers1M_Ecrire_Formateur)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Integers1M_Ecrire_Vecteur)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Integers1M_Lire_Formateur)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Integers1M_Lire_Vecteur)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Enregistrements1M_Ecrire_Formateur)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Enregistrements1M_Ecrire_Vecteur)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Enregistrements1M_Lire_Formateur)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Enregistrements1M_Lire_Vecteur)->Unit(benchmark::kMicrosecond);

// A 64 MiB stream written in 4 KiB pieces into a fresh stream each round:
// the block's pages fault once, not again at each growth.
void BM_Flux64Mo_Ecrire(benchmark::State& AEtat) {
  const std::vector<uint8_t> morceau(4096, 0x5A);
  for (auto _ : AEtat) {
    TMemoryStream flux;
    for (int64_t ecrit = 0; ecrit < (int64_t{64} << 20); ecrit += 4096)
      flux.WriteBuffer(morceau.data(), 4096);
    benchmark::DoNotOptimize(flux.Memory());
  }
}
BENCHMARK(BM_Flux64Mo_Ecrire)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql
