package java.lang;

/** The runtime cannot go on as usual: it ran out of a resource or broke down. */
public abstract class VirtualMachineError extends Error {
    public VirtualMachineError() {
    }

    public VirtualMachineError(String s) {
        super(s);
    }
}
