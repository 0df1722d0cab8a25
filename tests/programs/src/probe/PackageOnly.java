package probe;

/** A class other packages may not instantiate by name. */
class PackageOnly {
    public PackageOnly() {
    }
}
