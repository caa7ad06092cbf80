// TFonctionDeplacable<R(Args...)>: a callable that can be moved but not
// copied, so that it may own what it carries (a std::unique_ptr, a socket)
// and a piece of work handed to a queue exists once. The standard library of
// g++ 12 lacks std::move_only_function (C++23); this is the part of it the
// work queues need.
//
// Callables of at most three pointers whose move cannot throw live inside
// the object; larger ones on the heap. Calling an empty one raises
// std::bad_function_call.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace ql::platform {

template <class TSignature>
class TFonctionDeplacable;

template <class R, class... TArgs>
class TFonctionDeplacable<R(TArgs...)> {
 public:
  TFonctionDeplacable() noexcept = default;
  TFonctionDeplacable(std::nullptr_t) noexcept {}  // NOLINT: as std::function

  template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, TFonctionDeplacable> && std::is_invocable_r_v<R, D&, TArgs...>)
  TFonctionDeplacable(F&& AFonction) {  // NOLINT: implicit, as std::function
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
      if (AFonction == nullptr) return;  // a null pointer makes an empty function
    }
    if constexpr (kEnPlace<D>) {
      ::new (static_cast<void*>(FStockage.Tampon)) D(std::forward<F>(AFonction));
    } else {
      FStockage.Tas = new D(std::forward<F>(AFonction));
    }
    FOperations = &kOperations<D>;
  }

  TFonctionDeplacable(TFonctionDeplacable&& AAutre) noexcept { Reprendre(AAutre); }
  TFonctionDeplacable& operator=(TFonctionDeplacable&& AAutre) noexcept {
    if (this != &AAutre) {
      Vider();
      Reprendre(AAutre);
    }
    return *this;
  }
  TFonctionDeplacable& operator=(std::nullptr_t) noexcept {
    Vider();
    return *this;
  }
  TFonctionDeplacable(const TFonctionDeplacable&) = delete;
  TFonctionDeplacable& operator=(const TFonctionDeplacable&) = delete;
  ~TFonctionDeplacable() { Vider(); }

  explicit operator bool() const noexcept { return FOperations != nullptr; }

  R operator()(TArgs... AArgs) {
    if (FOperations == nullptr) throw std::bad_function_call();
    return FOperations->Appeler(FStockage, std::forward<TArgs>(AArgs)...);
  }

 private:
  union TStockage {
    void* Tas;
    alignas(std::max_align_t) unsigned char Tampon[3 * sizeof(void*)];
  };

  // Kept inside when it fits and its move cannot throw (the move of this
  // object is noexcept).
  template <class D>
  static constexpr bool kEnPlace = sizeof(D) <= sizeof(TStockage) && alignof(D) <= alignof(TStockage) &&
                                   std::is_nothrow_move_constructible_v<D>;

  template <class D>
  static D& Objet(TStockage& AStockage) noexcept {
    if constexpr (kEnPlace<D>) {
      return *std::launder(reinterpret_cast<D*>(AStockage.Tampon));
    } else {
      return *static_cast<D*>(AStockage.Tas);
    }
  }

  // What the stored callable's type knows how to do: one table per type.
  struct TOperations {
    R (*Appeler)(TStockage&, TArgs&&...);
    // Moves the callable from ASource to an empty ACible and leaves ASource
    // empty.
    void (*Deplacer)(TStockage& ACible, TStockage& ASource) noexcept;
    void (*Detruire)(TStockage&) noexcept;
  };

  template <class D>
  static constexpr TOperations kOperations{
      [](TStockage& AStockage, TArgs&&... AArgs) -> R {
        if constexpr (std::is_void_v<R>) {
          std::invoke(Objet<D>(AStockage), std::forward<TArgs>(AArgs)...);
        } else {
          return std::invoke(Objet<D>(AStockage), std::forward<TArgs>(AArgs)...);
        }
      },
      [](TStockage& ACible, TStockage& ASource) noexcept {
        if constexpr (kEnPlace<D>) {
          ::new (static_cast<void*>(ACible.Tampon)) D(std::move(Objet<D>(ASource)));
          Objet<D>(ASource).~D();
        } else {
          ACible.Tas = ASource.Tas;
        }
      },
      [](TStockage& AStockage) noexcept {
        if constexpr (kEnPlace<D>) {
          Objet<D>(AStockage).~D();
        } else {
          delete static_cast<D*>(AStockage.Tas);
        }
      },
  };

  void Reprendre(TFonctionDeplacable& AAutre) noexcept {
    if (AAutre.FOperations == nullptr) return;
    AAutre.FOperations->Deplacer(FStockage, AAutre.FStockage);
    FOperations = std::exchange(AAutre.FOperations, nullptr);
  }

  void Vider() noexcept {
    if (FOperations == nullptr) return;
    std::exchange(FOperations, nullptr)->Detruire(FStockage);
  }

  TStockage FStockage;
  const TOperations* FOperations = nullptr;
};

}  // namespace ql::platform
