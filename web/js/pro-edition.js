/* pro-edition.js — storage prefix of this edition: every key of localStorage and sessionStorage is
   kept as "vlpro:" + key, so this edition's data stays apart from other data of the same origin.
   Runs first on the page (before FS exists); installs itself once per storage prototype. */
(function (global) {
  "use strict";

  const PREFIX = "vlpro:";
  const FLAG = "__vlpro";
  const METHODS = ["getItem", "setItem", "removeItem", "clear"];

  function hasOwn(obj, key) {
    return Object.prototype.hasOwnProperty.call(obj, key);
  }

  // "" + key converts like the native operations do (and throws for symbols like they do).
  function prefixed(key) {
    const k = "" + key;
    return k.startsWith(PREFIX) ? k : PREFIX + k;
  }

  // The object that carries the storage operations: the shared Storage prototype in a browser.
  // Never Object.prototype: a plain-object stand-in without its own methods is left alone.
  function ownerOf(storage) {
    for (let o = storage; o && o !== Object.prototype; o = Object.getPrototypeOf(o)) {
      if (hasOwn(o, "getItem")) return o;
    }
    return null;
  }

  function storageOwners() {
    const owners = [];
    const add = (o) => { if (o && owners.indexOf(o) < 0) owners.push(o); };
    try {
      const S = global.Storage;
      if (typeof S === "function" && S.prototype && hasOwn(S.prototype, "getItem")) add(S.prototype);
    } catch (e) { /* no Storage interface */ }
    for (const name of ["localStorage", "sessionStorage"]) {
      let storage = null;
      try { storage = global[name]; } catch (e) { storage = null; } // denied storage throws on access
      if (storage && typeof storage === "object") add(ownerOf(storage));
    }
    return owners;
  }

  function wrappers(orig) {
    return {
      getItem: function getItem(key) {
        if (arguments.length < 1) return orig.getItem.apply(this, arguments);
        return orig.getItem.call(this, prefixed(key));
      },
      setItem: function setItem(key, value) {
        if (arguments.length < 2) return orig.setItem.apply(this, arguments);
        return orig.setItem.call(this, prefixed(key), value);
      },
      removeItem: function removeItem(key) {
        if (arguments.length < 1) return orig.removeItem.apply(this, arguments);
        return orig.removeItem.call(this, prefixed(key));
      },
      // Only this edition's keys; collected first, since removing shifts the indices.
      clear: function clear() {
        const keys = [];
        const n = this.length;
        for (let i = 0; i < n; i++) {
          const k = orig.key.call(this, i);
          if (typeof k === "string" && k.startsWith(PREFIX)) keys.push(k);
        }
        for (const k of keys) orig.removeItem.call(this, k);
      },
    };
  }

  function install() {
    const changed = []; // { owner, name, desc } in the order applied, for rolling back
    try {
      for (const owner of storageOwners()) {
        if (hasOwn(owner, FLAG)) continue;
        const orig = {};
        for (const m of METHODS.concat("key")) {
          if (typeof owner[m] !== "function") throw new TypeError("storage without " + m);
          orig[m] = owner[m];
        }
        const fns = wrappers(orig);
        for (const m of METHODS) {
          const desc = Object.getOwnPropertyDescriptor(owner, m);
          changed.push({ owner, name: m, desc });
          Object.defineProperty(owner, m, {
            value: fns[m],
            writable: desc ? desc.writable : true,
            enumerable: desc ? desc.enumerable : true,
            configurable: desc ? desc.configurable : true,
          });
        }
        changed.push({ owner, name: FLAG, desc: undefined });
        Object.defineProperty(owner, FLAG, { value: true, writable: false, enumerable: false, configurable: true });
      }
      return true;
    } catch (e) {
      // Any failure: put every replaced operation back, so storage behaves as before.
      for (let i = changed.length - 1; i >= 0; i--) {
        const c = changed[i];
        try {
          if (c.desc) Object.defineProperty(c.owner, c.name, c.desc);
          else delete c.owner[c.name];
        } catch (e2) { /* nothing more can be done */ }
      }
      return false;
    }
  }

  install();
})(typeof window !== "undefined" ? window : this);
