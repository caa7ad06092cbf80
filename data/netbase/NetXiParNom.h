// A table body whose conversions between the table's record and its stored
// record come from both records' declarations (QL_ARTICLE), field by field,
// by name, so that a table writes none of them:
// - a stored field and the record's field of the same name convert by their
//   types (TConversionChampNet): the same type is copied, or moved out of a
//   record just read from the file;
// - a stored field Ident<X> whose record has no field of that name but has
//   Numero<X> is a reference: the table declares it (DeclarerReferencement...
//   on Numero<X>), the record holds the designated article's number and the
//   stored record its Ident. The body class TCorps converts it, with
//   LireReference and EcrireReference (TNetXiBaseUtilisateurs), and answers
//   the errors;
// - a field of the record that is not stored keeps what the table gave a new
//   article (InitialiserNouvelArticle) or what it held; TCorps may set it
//   after each read with a static CompleterArticleLu<TNet>(article);
// - a stored field with no field to go to does not compile.
// A record read from the file is built in place from its stored record
// (NetLuEnNouvelArticle) when every field of the record is stored under its
// own name and none is a reference: then nothing can fail, and the table's
// initialisation of new articles would be overwritten anyway.
//
//   struct TypePays { uint32_t Ident = 0; String Nom; };
//   QL_ARTICLE(TypePays, Ident, Nom)
//   class TNetPays : public TNetXiParNom<TNetXiTrans, TypePays, TypeNetPays> {
//     QL_CLASSE(TNetPays, TNetXiTrans)
//
//    public:
//     using TNetXiParNom::TNetXiParNom;
//   };
//
// The pairing is made when compiling: each conversion is the straight
// sequence of its fields' assignments.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "data/netbase/NetXi.h"
#include "framework/base/SetOfOctet.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

class TReferencement;

// How a stored field converts to the record's field of the same name: Lire
// from the stored record (an rvalue when the record was just read, to move
// from), Ecrire back. A pair of types without a specialisation does not
// compile; a layer adds its own types' (TOctetsEnregistrementNet).
template <class TStocke, class TMemoire>
struct TConversionChampNet;

// The same type: copied, or moved from a record just read.
template <class T>
struct TConversionChampNet<T, T> {
  template <class TSource>
  static void Lire(TSource&& ANet, T& AArticle) {
    AArticle = std::forward<TSource>(ANet);
  }
  static void Ecrire(const T& AArticle, T& ANet) { ANet = AArticle; }
};

// A set of at most 8 values stored on one byte (bit n for value n); the
// record's set holds what the byte holds.
template <class E>
struct TConversionChampNet<TSetOfOctet<E>, TSetOf<E>> {
  static void Lire(const TSetOfOctet<E>& ANet, TSetOf<E>& AArticle) {
    AArticle = TSetOf<E>();
    AArticle.FOctets[0] = ANet.Bits;
  }
  static void Ecrire(const TSetOf<E>& AArticle, TSetOfOctet<E>& ANet) { ANet.Bits = AArticle.FOctets[0]; }
};

// An enumeration stored in a wider unsigned integer: writing stores its
// ordinal, reading keeps the enumeration's low bytes.
template <class TEntier, class E>
  requires std::is_enum_v<E> && std::is_unsigned_v<TEntier> && (sizeof(TEntier) > sizeof(E))
struct TConversionChampNet<TEntier, E> {
  static void Lire(TEntier ANet, E& AArticle) {
    AArticle = static_cast<E>(static_cast<std::underlying_type_t<E>>(ANet));
  }
  static void Ecrire(E AArticle, TEntier& ANet) { ANet = static_cast<TEntier>(AArticle); }
};

// The reference the table ATable declares on its field ANomChamp; nil when
// it declares none there (or without a table).
const TReferencement* ReferencementDuChamp(const TXiClientServeur_* ATable, std::string_view ANomChamp);

namespace detail {

// The declared fields of a record, by position and by name.
template <class TChamps>
struct TListeChampsNet;

template <class TArticle, class... TChamps>
struct TListeChampsNet<TChampsArticle<TArticle, TChamps...>> {
  static constexpr size_t Nombre = sizeof...(TChamps);
  static constexpr std::array<std::string_view, sizeof...(TChamps)> Noms{TChamps::Nom...};
  template <size_t I>
  using Champ = std::tuple_element_t<I, std::tuple<TChamps...>>;

  // The position of the field named ANom; Nombre when none has that name.
  static constexpr size_t Indice(std::string_view ANom) {
    for (size_t i = 0; i < Nombre; ++i)
      if (Noms[i] == ANom) return i;
    return Nombre;
  }
};

template <class TMembre>
struct TTypeMembreNet;
template <class T, class TClasse>
struct TTypeMembreNet<T TClasse::*> {
  using Type = T;
};

// The pairing of the stored record TNet's fields with the record TContenu's.
template <class TContenu, class TNet>
struct TAppariementNet {
  using Net = TListeChampsNet<ChampsArticle<TNet>>;
  using Article = TListeChampsNet<ChampsArticle<TContenu>>;
  static constexpr size_t kAucun = Article::Nombre;

  // The record's field of the stored field I's name; kAucun when none.
  static constexpr size_t Homonyme(size_t I) { return Article::Indice(Net::Noms[I]); }

  // For a stored field Ident<X> that has no field of its name, the record's
  // field Numero<X>; kAucun for any other.
  static constexpr size_t Reference(size_t I) {
    constexpr std::string_view ident = "Ident";
    constexpr std::string_view numero = "Numero";
    const std::string_view nom = Net::Noms[I];
    if (Homonyme(I) != kAucun || nom.size() <= ident.size() || !nom.starts_with(ident)) return kAucun;
    const std::string_view suite = nom.substr(ident.size());
    for (size_t j = 0; j < Article::Nombre; ++j) {
      const std::string_view champ = Article::Noms[j];
      if (champ.size() == numero.size() + suite.size() && champ.starts_with(numero) && champ.ends_with(suite))
        return j;
    }
    return kAucun;
  }

  // The rank of the reference among the stored field I and those before it.
  static constexpr size_t RangReference(size_t I) {
    size_t rang = 0;
    for (size_t i = 0; i < I; ++i)
      if (Reference(i) != kAucun) ++rang;
    return rang;
  }
  static constexpr size_t NombreReferences = RangReference(Net::Nombre);

  // Whether every stored field has a field of the record to go to.
  static constexpr bool ChaqueChampStockeApparie() {
    for (size_t i = 0; i < Net::Nombre; ++i)
      if (Homonyme(i) == kAucun && Reference(i) == kAucun) return false;
    return true;
  }

  // Whether the stored record makes the whole record: every field of the
  // record stored under its own name, no reference.
  static constexpr bool ArticleEntierementStocke() {
    for (size_t j = 0; j < Article::Nombre; ++j)
      if (Net::Indice(Article::Noms[j]) == Net::Nombre) return false;
    return NombreReferences == 0;
  }
};

}  // namespace detail

// Whether the record T (declared with QL_ARTICLE) declares a field ANom.
template <class T>
constexpr bool ChampArticleDeclare(std::string_view ANom) {
  using TChamps = detail::TListeChampsNet<ChampsArticle<T>>;
  return TChamps::Indice(ANom) != TChamps::Nombre;
}

template <class TCorps, class TContenu, class TNet>
class TNetXiParNom : public TNetXiType<TCorps, TContenu, TNet> {
  using TAppariement = detail::TAppariementNet<TContenu, TNet>;
  using Net = typename TAppariement::Net;
  using Article = typename TAppariement::Article;
  static constexpr size_t kAucun = TAppariement::kAucun;

  static_assert(TAppariement::ChaqueChampStockeApparie(),
                "a field of the stored record has no field of its name in the record (nor Numero<X> for a stored "
                "Ident<X>)");

 public:
  using TNetXiType<TCorps, TContenu, TNet>::TNetXiType;

 protected:
  [[nodiscard]]
  IPtr<IResultat> NetEnArticle(const TNet& ANet, TContenu& AArticle) override { return LireArticle(ANet, AArticle); }
  [[nodiscard]] IPtr<IResultat> NetEnArticleEnDeplacant(TNet&& ANet, TContenu& AArticle) override {
    return LireArticle(std::move(ANet), AArticle);
  }
  bool NetLuEnNouvelArticle(TNet&& ANet, void* AStockage) override {
    if constexpr (TAppariement::ArticleEntierementStocke()) {
      TContenu& article = *::new (AStockage) TContenu();
      LireChamps(std::move(ANet), article);
      Completer(article);
      return true;
    } else {
      return false;
    }
  }
  [[nodiscard]] IPtr<IResultat> ArticleEnNet(const TContenu& AArticle, TNet& ANet, uint32_t) override {
    IPtr<IResultat> erreur;
    [&]<size_t... I>(std::index_sequence<I...>) {
      (EcrireChamp<I>(AArticle, ANet, erreur), ...);
    }(std::make_index_sequence<Net::Nombre>{});
    return erreur;
  }

 private:
  template <size_t I>
  using ChampNet = typename Net::template Champ<I>;
  template <size_t J>
  using ChampArticle = typename Article::template Champ<J>;
  template <class TChamp>
  using TypeChamp = typename detail::TTypeMembreNet<std::remove_const_t<decltype(TChamp::Membre)>>::Type;
  template <size_t I, size_t J>
  using Conversion = TConversionChampNet<TypeChamp<ChampNet<I>>, TypeChamp<ChampArticle<J>>>;

  // The fields, then the references: a reference chosen by a kind reads the
  // kind the record holds.
  template <class TNetLu>
  [[nodiscard]] IPtr<IResultat> LireArticle(TNetLu&& ANet, TContenu& AArticle) {
    IPtr<IResultat> erreur;
    LireChamps(std::forward<TNetLu>(ANet), AArticle);
    if constexpr (TAppariement::NombreReferences > 0) {
      [&]<size_t... I>(std::index_sequence<I...>) {
        (LireReferenceChamp<I>(ANet, AArticle, erreur), ...);
      }(std::make_index_sequence<Net::Nombre>{});
    }
    Completer(AArticle);
    return erreur;
  }

  template <class TNetLu>
  static void LireChamps(TNetLu&& ANet, TContenu& AArticle) {
    [&]<size_t... I>(std::index_sequence<I...>) {
      (LireChamp<I>(std::forward<TNetLu>(ANet), AArticle), ...);
    }(std::make_index_sequence<Net::Nombre>{});
  }

  // Each moves out of ANet its own field only.
  template <size_t I, class TNetLu>
  [[gnu::always_inline]] static void LireChamp(TNetLu&& ANet, TContenu& AArticle) {
    constexpr size_t j = TAppariement::Homonyme(I);
    if constexpr (j != kAucun)
      Conversion<I, j>::Lire(std::forward<TNetLu>(ANet).*ChampNet<I>::Membre, AArticle.*ChampArticle<j>::Membre);
  }

  template <size_t I>
  void LireReferenceChamp(const TNet& ANet, TContenu& AArticle, IPtr<IResultat>& AErreur) {
    constexpr size_t j = TAppariement::Reference(I);
    if constexpr (j != kAucun) {
      this->LireReference(Referencement<I>(), &AArticle, ANet.*ChampNet<I>::Membre,
                          AArticle.*ChampArticle<j>::Membre, AErreur);
    }
  }

  template <size_t I>
  void EcrireChamp(const TContenu& AArticle, TNet& ANet, IPtr<IResultat>& AErreur) {
    if constexpr (constexpr size_t j = TAppariement::Homonyme(I); j != kAucun) {
      Conversion<I, j>::Ecrire(AArticle.*ChampArticle<j>::Membre, ANet.*ChampNet<I>::Membre);
    } else {
      constexpr size_t reference = TAppariement::Reference(I);
      this->EcrireReference(Referencement<I>(), &AArticle, AArticle.*ChampArticle<reference>::Membre,
                            ANet.*ChampNet<I>::Membre, AErreur);
    }
  }

  static void Completer(TContenu& AArticle) {
    if constexpr (requires { TCorps::template CompleterArticleLu<TNet>(AArticle); })
      TCorps::template CompleterArticleLu<TNet>(AArticle);
  }

  // The table's reference on the record's field of the stored field I,
  // looked up once it is declared.
  template <size_t I>
  const TReferencement* Referencement() {
    const TReferencement*& referencement = FReferencements[TAppariement::RangReference(I)];
    if (referencement == nullptr)
      referencement = ReferencementDuChamp(this->GetTable(), Article::Noms[TAppariement::Reference(I)]);
    return referencement;
  }

  std::array<const TReferencement*, TAppariement::NombreReferences> FReferencements{};
};

}  // namespace ql
