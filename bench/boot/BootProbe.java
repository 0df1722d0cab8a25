/** Prints its first line as soon as it runs, then the heap in use after boot. */
public class BootProbe {
    public static void main(String[] args) {
        System.out.println("first Java line");
        int total = com.torv.vm.heap.Heap.totalMemory();
        int used = total - com.torv.vm.heap.Heap.freeMemory();
        System.out.println("heap in use after boot: " + used + " of " + total + " bytes");
    }
}
